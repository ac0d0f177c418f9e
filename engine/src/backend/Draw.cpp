#include <cmath>

#include "engine/backend/Canvas.hpp"
#include "engine/input/Zoom.hpp"
#include "engine/scene/Button.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"

namespace eng {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// The flip turns the picture about its vertical axis through its centre.
Affine withFlip(const Node& node, const Affine& world)
{
    if (node.flipAngle() == 0) return world;
    const float squeeze = std::cos(node.flipAngle() * kDegreesToRadians);
    const float cx = node.contentSize().width * 0.5f;
    const Affine flip{squeeze, 0, 0, 1, cx - squeeze * cx, 0};
    return world * flip;
}

void drawNode(const Node& node, const Affine& parentToView, Canvas& canvas)
{
    if (!node.isVisible()) return;
    const Affine world = parentToView * node.placement();
    const auto& children = node.children();
    size_t i = 0;
    for (; i < children.size() && children[i]->z() < 0; ++i) drawNode(*children[i], world, canvas);

    const float opacity = node.opacity() / 255.0f;
    if (opacity > 0) {
        // A part zoomed in fills the whole screen, not only the frame.
        const Reach reach = node.zoom() && !node.zoom()->isIdentity() ? Reach::Screen : Reach::Frame;
        if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
            canvas.zoomedPart(node.zoom());
            canvas.drawPicture(sprite->picture(), withFlip(node, world), node.contentSize(), opacity, reach);
        } else if (const auto* button = dynamic_cast<const ImageButton*>(&node)) {
            canvas.zoomedPart(node.zoom());
            canvas.drawPicture(button->picture(), withFlip(node, world), node.contentSize(), opacity, reach);
        } else if (const auto* label = dynamic_cast<const Label*>(&node)) {
            canvas.zoomedPart(node.zoom());
            canvas.drawText(*label, withFlip(node, world), opacity);
        } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(&node)) {
            // Particles move on their own: never part of a zoomed part's still picture.
            canvas.zoomedPart(nullptr);
            // Particles live in the parent's space, through the system's zoom.
            const Zoom* zoom = node.zoom();
            canvas.drawParticles(*particles, zoom && !zoom->isIdentity() ? parentToView * zoom->transform() : parentToView,
                                 opacity);
        }
    }
    for (; i < children.size(); ++i) drawNode(*children[i], world, canvas);
}

} // namespace

void drawFrame(const Director& director, Canvas& canvas)
{
    canvas.clear(Color::black());
    const Affine identity;
    if (const Scene* out = director.fadingOutScene()) {
        // Through black: the old scene darkens for half the fade, the new one lightens.
        const float progress = director.fadeProgress();
        const Scene* shown = progress < 0.5f ? out : director.runningScene();
        if (shown) drawNode(*shown, identity, canvas);
        const float darkness = progress < 0.5f ? progress * 2.0f : (1.0f - progress) * 2.0f;
        canvas.zoomedPart(nullptr);
        canvas.fillView({0, 0, 0, static_cast<std::uint8_t>(std::lround(std::clamp(darkness, 0.0f, 1.0f) * 255))});
        return;
    }
    if (const Scene* scene = director.runningScene()) drawNode(*scene, identity, canvas);
    canvas.zoomedPart(nullptr);
}

} // namespace eng
