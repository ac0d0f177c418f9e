#pragma once
// The zoom and pan of a part of a scene: a uniform scale and an offset that take the
// part's own units (where its nodes are placed) to the view's. Nodes that belong to
// the part point at its Zoom (Node::setZoom); the rest of the scene is not moved.
//
// The part fills a rectangle of the view (its bounds). Between 1x and the largest
// scale, the zoomed part always covers its bounds: it never pans past its own edges.
// At scale 1 the transform is the identity, exactly.
#include "engine/core/Time.hpp"
#include "engine/core/Types.hpp"

namespace eng {

class Zoom {
public:
    static constexpr float kLargestScale = 3.0f;

    Zoom() = default;
    explicit Zoom(Rect bounds) : m_bounds(bounds) {}
    Zoom(const Zoom&) = default;
    // Another zoom in its place may show its part elsewhere: counted as a change.
    Zoom& operator=(const Zoom& other);

    Rect bounds() const { return m_bounds; }
    float scale() const { return m_scale; }
    // Where the part's origin lands in the view.
    Vec2 offset() const { return m_offset; }
    bool isIdentity() const { return m_scale == 1.0f && m_offset == Vec2{}; }
    bool isGliding() const { return m_glideLeft > 0; }

    // Part units to view units, and back.
    Affine transform() const { return {m_scale, 0, 0, m_scale, m_offset.x, m_offset.y}; }
    Vec2 toView(Vec2 point) const { return point * m_scale + m_offset; }
    Vec2 toPart(Vec2 viewPoint) const { return (viewPoint - m_offset) * (1.0f / m_scale); }
    Rect boxInView(Rect box) const;

    // Multiplies the scale by `factor` (kept within 1 and the largest scale) so that
    // the part's point under `focus` (view units) stays under it, as far as the edges
    // allow. A factor that is not a positive finite number changes nothing.
    void zoomAbout(Vec2 focus, float factor);
    // Moves the part by `delta` view units, as far as its edges allow.
    void panBy(Vec2 delta);
    // Back to 1x, no pan, no glide.
    void reset();

    // Starts a pan of `duration` that brings `box` (part units) inside `window` (view
    // units), moving as little as it must; a box larger than the window is centred on
    // it. Changes nothing at 1x. A zoom or a pan by the player ends the glide.
    void glideToShow(Rect box, Rect window, Ticks duration);
    // Moves an unfinished glide on; the engine's frames call it through the owner.
    void advance(Ticks dt);

private:
    Vec2 clamped(Vec2 offset) const;

    Rect m_bounds;
    float m_scale = 1.0f;
    Vec2 m_offset;
    Vec2 m_glideFrom;
    Vec2 m_glideTo;
    Ticks m_glideLength = 0;
    Ticks m_glideLeft = 0;
};

} // namespace eng
