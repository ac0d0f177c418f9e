/*
 * Turns the engine's drawing calls into commands recorded in pixels, which the frame carries out
 * later. A frame starts with clear(); each call then maps its transform through the current fit,
 * gets a texture from a cache or placeholder where it needs one, and adds a command. Between
 * zoomedPart() with a zoom and the next change of zoom, pictures and texts may be recorded twice:
 * once as seen, and once without the pan into a layer that can be moved. The current zoom is
 * shared state that the second recording depends on.
 */
#include "SdlCanvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/backend/ViewPlacement.hpp"
#include "engine/input/Zoom.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"

namespace eng {
namespace {

// Text is rendered at the drawn scale rounded to eighths: sharp, and few sizes.
constexpr float kTextScaleSteps = 8;

// Clamping comes first, so a value outside 0 to 1 cannot wrap round in the byte: 1.2 gives 255,
// and 0.5 gives 127.5, rounded to 128.
std::uint8_t toByte(float unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255)); }

// A renderer that cannot be queried counts as not software, so its pictures are scaled smoothly.
bool isSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

} // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, AssetLibrary& assets, bool smooth)
    : m_assets(assets),
      m_frame(renderer),
      m_placeholders(renderer),
      m_pictures(renderer, assets, m_frame, m_placeholders.missing(), smooth || !isSoftware(renderer)),
      m_texts(renderer, assets, m_frame)
{
}

void SdlCanvas::clear(Color color)
{
    // The zoom is forgotten between frames. If the same Zoom came first again, zoomedPart() would
    // otherwise take it as already begun and open no layer.
    m_zoomed = nullptr;
    m_pictures.beginFrame();
    m_frame.begin(color);
}

void SdlCanvas::zoomedPart(const Zoom* zoom)
{
    // An identity zoom is treated as none, so it opens no layer. Passing null ends the part, and
    // going from one zoom to another closes the first layer before the second begins.
    if (zoom && zoom->isIdentity()) zoom = nullptr;
    if (zoom == m_zoomed) return;
    if (m_zoomed) m_frame.endLayer();
    m_zoomed = zoom;
    if (!zoom) return;
    // Subtracting the mapped origin leaves the pan alone in pixels, without the frame's own
    // position in the output.
    const Vec2 origin = fit().toPixels({0, 0}), panned = fit().toPixels(zoom->offset());
    // The zoom never shows past the part's bounds: with no pan, they reach this far.
    const Rect bounds = zoom->bounds();
    const float scale = zoom->scale();
    // View y grows upwards and pixel y downwards, so the top left corner comes from x0 and y1, the
    // bottom right from x1 and y0.
    const Vec2 a = fit().toPixels({bounds.x0 * scale, bounds.y1 * scale});
    const Vec2 b = fit().toPixels({bounds.x1 * scale, bounds.y0 * scale});
    // Rounded outwards so that no partly covered pixel is lost: edges at 10.4 and 20.2 give a
    // start of 10 and a width of 11.
    const SDL_Rect reach{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                         static_cast<int>(std::ceil(b.x) - std::floor(a.x)), static_cast<int>(std::ceil(b.y) - std::floor(a.y))};
    m_frame.beginLayer({panned.x - origin.x, panned.y - origin.y}, reach);
}

// Needs a current zoom; callers check m_zoomed first. Only the translation changes, as the pan
// does not affect scale or rotation.
Affine SdlCanvas::unpanned(const Affine& toView) const
{
    Affine at = toView;
    at.tx -= m_zoomed->offset().x;
    at.ty -= m_zoomed->offset().y;
    return at;
}

void SdlCanvas::drawPicture(std::string_view name, const Affine& toView, Size size, float opacity, Reach reach)
{
    drawPictureIn(name, toView, size, opacity, reach, false);
    if (m_zoomed && m_frame.recordingLayer()) {
        m_frame.recordIntoLayer(true);
        drawPictureIn(name, unpanned(toView), size, opacity, reach, true);
        m_frame.recordIntoLayer(false);
    }
}

void SdlCanvas::drawPictureIn(std::string_view name, const Affine& toView, Size size, float opacity, Reach reach,
                              bool inLayer)
{
    // Beside a frame narrower than the output, a full-width picture continues in its
    // wide painting, if the pack has one (the rule the page and the draw list follow too).
    if (fit().left >= 1) {
        // The answer is kept for each name, including a negative one, so the pack is asked only
        // once per picture.
        auto known = m_hasWide.find(name);
        if (known == m_hasWide.end()) {
            known = m_hasWide.emplace(std::string(name), m_assets.exists(widePictureName(name))).first;
        }
        if (known->second) {
            std::optional<WideDrawing> painting = wideDrawingOf(m_assets, name, toView, size, fit().view.width);
            // A painting that cannot be read leaves the listed picture, not a placeholder.
            if (painting && !m_assets.picture(painting->picture).placeholder) {
                drawNamed(painting->picture, painting->at.toView, painting->at.size, opacity, true, inLayer);
                return;
            }
        }
    }
    drawNamed(name, toView, size, opacity, reach == Reach::Screen, inLayer);
}

void SdlCanvas::drawNamed(std::string_view name, const Affine& toView, Size size, float opacity, bool besideFrame,
                          bool inLayer)
{
    std::optional<Placement> placement = place(toView, size, fit());
    if (!placement) return;
    placement->besideFrame = besideFrame;
    // Culling is skipped in the layer, because what is out of sight now may come into view when
    // the layer is moved.
    if (!inLayer && (besideFrame ? outsideOutput(*placement, m_frame.outputRect()) : outsideFrame(*placement, fit())))
        return;
    m_pictures.draw(name, *placement, toByte(opacity));
}

void SdlCanvas::drawText(const Label& label, const Affine& toView, float opacity)
{
    drawTextIn(label, toView, opacity);
    if (m_zoomed && m_frame.recordingLayer()) {
        m_frame.recordIntoLayer(true);
        drawTextIn(label, unpanned(toView), opacity);
        m_frame.recordIntoLayer(false);
    }
}

void SdlCanvas::drawTextIn(const Label& label, const Affine& toView, float opacity)
{
    // Rendered at about the size it is shown at, so that enlarged text stays sharp.
    const float shown = std::hypot(toView.a, toView.b) * std::min(fit().scaleX, fit().scaleY);
    // At least one eighth, so the divisions below never meet zero. A shown scale of 1.3 becomes
    // 10.4 eighths, rounded to 10, so 1.25; a 24 point label is then rendered at 30 pixels and the
    // placement stretches it by the remaining 1.04.
    const float scale = std::max(1.0f, std::round(shown * kTextScaleSteps)) / kTextScaleSteps;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize() * scale)));
    int w = 0, h = 0;
    SDL_Texture* tex = m_texts.texture(label, pixelSize, &w, &h);
    if (!tex) return;
    // Centre the rendered text on the label's box, whatever rounding the two made.
    const Size box = label.contentSize();
    // The texture's pixels are brought back to the label's units, since toView applies the full
    // scale again.
    const Size drawn{static_cast<float>(w) / scale, static_cast<float>(h) / scale};
    const Affine shift{1, 0, 0, 1, (box.width - drawn.width) * 0.5f, (box.height - drawn.height) * 0.5f};
    const std::optional<Placement> placement = place(toView * shift, drawn, fit());
    if (!placement) return;
    m_frame.addCopy(tex, placement->dst, *placement, toByte(opacity), false);
}

void SdlCanvas::drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity)
{
    const ParticleSimulation* simulation = system.simulation();
    if (!simulation || !m_placeholders.dot()) return;
    const float scale = std::hypot(parentToView.a, parentToView.b) * std::min(fit().scaleX, fit().scaleY);
    const SDL_BlendMode blend =
        simulation->description().blend == ParticleBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (const Particle& p : simulation->particles()) {
        const Vec2 at = fit().toPixels(parentToView.apply({p.x, p.y}));
        // A negative size counts as zero, and such a particle adds no command.
        const float size = std::max(0.0f, p.size) * scale;
        if (size <= 0) continue;
        const SDL_FRect dst{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
        // The dot is round: its spin would not show, so it is not turned.
        RecordedFrame::Command c;
        c.texture = m_placeholders.dot();
        c.dst = dst;
        c.r = toByte(p.r);
        c.g = toByte(p.g);
        c.b = toByte(p.b);
        c.a = toByte(p.a * opacity);
        c.blend = blend;
        c.wide = true;
        m_frame.add(c);
    }
}

void SdlCanvas::drawNotice(const Label& label)
{
    const Size view = fit().view;
    const Size box = label.contentSize();
    const float x = (view.width - box.width) * 0.5f, y = view.height * 0.06f;
    RecordedFrame::Command band;
    // The band reaches 0.4 of the label's height beyond it above and below. In a view 600 high, a
    // label 20 high sits from 36 to 56 and its band from 28 to 64.
    const Vec2 top = fit().toPixels({0, y + box.height * 1.4f}), foot = fit().toPixels({view.width, y - box.height * 0.4f});
    band.dst = {top.x, top.y, foot.x - top.x, foot.y - top.y};
    band.r = band.g = band.b = 0;
    band.a = 190;
    m_frame.add(band);
    drawTextIn(label, Affine{1, 0, 0, 1, x, y}, 1);
}

void SdlCanvas::fillView(Color color)
{
    if (color.a == 0) return;
    // The fade darkens what is drawn beside the frame too.
    RecordedFrame::Command c;
    const SDL_Rect out = m_frame.outputRect();
    c.dst = {0, 0, static_cast<float>(out.w), static_cast<float>(out.h)};
    c.wide = true;
    c.r = color.r;
    c.g = color.g;
    c.b = color.b;
    c.a = color.a;
    m_frame.add(c);
}


} // namespace eng
