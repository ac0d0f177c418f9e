// The zoom into the crime scene: which nodes zoom, the gestures that move it, the HUD
// kept above it, the hint's pan and the resets. Only the painted scene zooms (the
// backdrop, its decoration, the hidden objects and the hint marks on them); the strips,
// the buttons, the labels and the popups stay in the view's units.
#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "level/Phase.hpp"

namespace level {
namespace {

// While the scene is zoomed, the strips and the more-games button are drawn over it (in
// front of the decoration at 3 and the hint marks at 5, behind every button, label and
// flying object); at 1x they are back at 0 in their first order.
constexpr int kRaisedHudZ = 6;

constexpr double kHintPanSeconds = 0.3;

} // namespace

void Phase::startZoom()
{
    const eng::Size view = eng::engine().director().visibleSize();
    m_zoom = eng::Zoom(eng::Rect{0, 0, view.width, view.height});
    for (eng::Node* node : {static_cast<eng::Node*>(Bg_sp), static_cast<eng::Node*>(Decorate_sp)}) node->setZoom(&m_zoom);
    for (int k = 1; k <= kObjects; ++k) Finding_Obj_sp[k]->setZoom(&m_zoom);
    eng::engine().touches().addGestureListener(
        *this, {.zoomed = [this](eng::Vec2 focus, float factor) { zoomScene(focus, factor); },
                .panned = [this](eng::Vec2 delta) { panScene(delta); }});
}

// A popup is open while the pause switch is on: the scene behind it stays put.
void Phase::zoomScene(eng::Vec2 focus, float factor)
{
    if (eng::engine().director().isPaused()) return;
    m_zoom.zoomAbout(focus, factor);
    keepHudInFront();
}

void Phase::panScene(eng::Vec2 delta)
{
    if (eng::engine().director().isPaused()) return;
    m_zoom.panBy(delta);
}

void Phase::resetZoom()
{
    m_zoom.reset();
    keepHudInFront();
}

void Phase::keepHudInFront()
{
    const bool raise = !m_zoom.isIdentity();
    if (raise == m_hudRaised) return;
    m_hudRaised = raise;
    for (eng::Node* node : {static_cast<eng::Node*>(Top_panal_sp), static_cast<eng::Node*>(Down_Panal_sp),
                            static_cast<eng::Node*>(Moregames_sp)}) {
        node->setZ(raise ? kRaisedHudZ : 0);
    }
}

eng::Vec2 Phase::sceneUnits(eng::Vec2 viewPoint) const { return m_zoom.toPart(viewPoint); }

eng::Vec2 Phase::drawnPosition(const eng::Node& node) const
{
    return node.zoom() ? node.zoom()->toView(node.position()) : node.position();
}

// A found object flies to its panel slot in the view's units: it leaves the zoom where
// it is drawn, at the size it is drawn.
void Phase::takeOutOfZoom(eng::Node& node)
{
    if (!node.zoom()) return;
    const float scale = node.zoom()->scale();
    node.setPosition(drawnPosition(node));
    if (scale != 1.0f) node.setScale(node.scaleX() * scale, node.scaleY() * scale);
    node.setZoom(nullptr);
}

void Phase::markInScene(eng::Node& mark, int k)
{
    mark.setZoom(&m_zoom);
    const eng::Rect playArea{0, kPlayAreaBottom * Scale_Y, 1024 * Scale_X, kPlayAreaTop * Scale_Y};
    m_zoom.glideToShow(Finding_Obj_sp[k]->boundingBox(), playArea, eng::toTicks(kHintPanSeconds));
}

void Phase::advanceActions(eng::Ticks dt)
{
    eng::Layer::advanceActions(dt);
    m_zoom.advance(dt);
}

// Reported only while zoomed in, so that a game played at 1x prints what it always did.
void Phase::reportZoom(eng::JsonWriter& out) const
{
    if (m_zoom.isIdentity()) return;
    out.key("zoom").beginObject();
    out.field("scale", m_zoom.scale());
    out.field("x", m_zoom.offset().x);
    out.field("y", m_zoom.offset().y);
    out.endObject();
}

} // namespace level
