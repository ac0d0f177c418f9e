/*
 * Applies one shared eng::Zoom to the scene's nodes by pointer, so a pinch, pan or glide changes
 * the transform alone and visits no scene node. The raised nodes are the exception: begin saves
 * their z values, and zoomAbout and reset swap these when the zoom state changes. Hence begin must
 * come before either of them.
 */
#include "level/SceneZoom.hpp"

namespace level {

void SceneZoom::begin(eng::Rect view, std::initializer_list<eng::Node*> scene, std::initializer_list<eng::Node*> raised)
{
    m_zoom = eng::Zoom(view);
    for (eng::Node* node : scene) include(*node);
    m_raised.assign(raised.begin(), raised.end());
    m_raisedOwnZ.clear();
    // The z values are read here, so the nodes must stand at their own z when begin is called.
    for (const eng::Node* node : m_raised) m_raisedOwnZ.push_back(node->z());
    m_isRaised = false;
}

void SceneZoom::release(eng::Node& node)
{
    if (!node.zoom()) return;
    const float scale = node.zoom()->scale();
    // Converted while the node still has its zoom. At scale 2, a node scaled 0.5 leaves with 1.0,
    // the size it was drawn at.
    node.setPosition(drawnPosition(node));
    if (scale != 1.0f) node.setScale(node.scaleX() * scale, node.scaleY() * scale);
    node.setZoom(nullptr);
}

void SceneZoom::zoomAbout(eng::Vec2 focus, float factor)
{
    m_zoom.zoomAbout(focus, factor);
    raiseWhileZoomed();
}

void SceneZoom::panBy(eng::Vec2 delta) { m_zoom.panBy(delta); }

void SceneZoom::reset()
{
    m_zoom.reset();
    raiseWhileZoomed();
}

void SceneZoom::glideToShow(eng::Rect sceneBox, eng::Rect window, double seconds)
{
    m_zoom.glideToShow(sceneBox, window, eng::toTicks(seconds));
}

eng::Vec2 SceneZoom::drawnPosition(const eng::Node& node)
{
    return node.zoom() ? node.zoom()->toView(node.position()) : node.position();
}

eng::Vec2 SceneZoom::inUnitsOf(const eng::Node& node, eng::Vec2 viewPoint)
{
    return node.zoom() ? node.zoom()->toPart(viewPoint) : viewPoint;
}

void SceneZoom::report(eng::JsonWriter& out) const
{
    if (!isZoomed()) return;
    out.key("zoom").beginObject();
    out.field("scale", m_zoom.scale());
    out.field("x", m_zoom.offset().x);
    out.field("y", m_zoom.offset().y);
    out.endObject();
}

// Only a change of state touches the z values: a pinch within the zoom leaves them be.
void SceneZoom::raiseWhileZoomed()
{
    const bool raise = isZoomed();
    if (raise == m_isRaised) return;
    m_isRaised = raise;
    // Index i pairs a node with its saved z, in the order begin received them.
    for (size_t i = 0; i < m_raised.size(); ++i) m_raised[i]->setZ(raise ? kRaisedZ : m_raisedOwnZ[i]);
}

} // namespace level
