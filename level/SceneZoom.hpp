#pragma once
// The zoom into the crime scene. Only the painted scene zooms (the backdrop, its
// decoration, the hidden objects and the hint marks on them); the strips, the buttons,
// the labels and the popups stay in the view's units. While zoomed, the strips and the
// more-games button are raised over the scene, and at 1x put back where they were.
//
// The zoom owns the transform the scene's nodes point at, so it must outlive them: the
// level holds it for as long as its layer lives. Points are view units (origin bottom
// left, y up) unless they say "scene": the units the zoomed nodes are placed in, which
// are the view's at 1x.
#include <initializer_list>
#include <vector>

#include "engine/core/Json.hpp"
#include "engine/scene/Node.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Zoom.hpp"

namespace level {

class SceneZoom {
public:
    SceneZoom() = default;
    SceneZoom(const SceneZoom&) = delete; // nodes hold the address of its transform
    SceneZoom& operator=(const SceneZoom&) = delete;

    // Starts at 1x over `view`. `scene` zoom from now on; `raised` are drawn over the
    // scene while it is zoomed (at kRaisedZ, their own z back at 1x).
    void begin(eng::Rect view, std::initializer_list<eng::Node*> scene, std::initializer_list<eng::Node*> raised);
    // A node that joins the zoomed scene (an object, a hint mark).
    void include(eng::Node& node) { node.setZoom(&m_zoom); }
    // A node that leaves it where it is drawn, at the size it is drawn (a found object
    // on its way to the panel strip).
    static void release(eng::Node& node);

    // The player's gestures: a pinch about `focus` by `factor`, a pan by `delta`. Both
    // keep the scene covering the view and end a glide.
    void zoomAbout(eng::Vec2 focus, float factor);
    void panBy(eng::Vec2 delta);
    // Back to 1x, no pan (leaving play: the game over, the scan, the ways out).
    void reset();
    // Pans, over `seconds`, so that `sceneBox` comes inside `window`; nothing at 1x.
    void glideToShow(eng::Rect sceneBox, eng::Rect window, double seconds);
    // Moves a glide on; called with the layer's action time.
    void advance(eng::Ticks dt) { m_zoom.advance(dt); }

    bool isZoomed() const { return !m_zoom.isIdentity(); }
    bool isGliding() const { return m_zoom.isGliding(); }
    // Whether `node` zooms with the scene.
    bool holds(const eng::Node& node) const { return node.zoom() == &m_zoom; }
    float scale() const { return m_zoom.scale(); }
    // Where the scene's origin lands in the view.
    eng::Vec2 offset() const { return m_zoom.offset(); }
    eng::Vec2 toScene(eng::Vec2 viewPoint) const { return m_zoom.toPart(viewPoint); }
    eng::Vec2 toView(eng::Vec2 scenePoint) const { return m_zoom.toView(scenePoint); }
    // Where a node's position is drawn, whether it zooms or not.
    static eng::Vec2 drawnPosition(const eng::Node& node);
    // A view point in the units `node` is placed in.
    static eng::Vec2 inUnitsOf(const eng::Node& node, eng::Vec2 viewPoint);

    // The zoom in the state report; nothing at 1x, so that a game played at 1x reports
    // what it always did.
    void report(eng::JsonWriter& out) const;

    // Above the decoration (3) and the hint marks (5), below every button, label and
    // flying object.
    static constexpr int kRaisedZ = 6;

private:
    void raiseWhileZoomed();

    eng::Zoom m_zoom;
    std::vector<eng::Node*> m_raised;
    std::vector<int> m_raisedOwnZ;
    bool m_isRaised = false;
};

} // namespace level
