/*
 * Keeps the scale and offset that enlarge part of a scene, and changes them by pinch, pan or a
 * timed glide. A point in view is the part's point times the scale, plus the offset. Pinches, pans
 * and glide targets go through clamped(), so the enlarged bounds keep covering their own area. A
 * pinch, pan or reset stops a glide that is under way.
 */
#include "engine/input/Zoom.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/DrawnChanges.hpp"
#include "engine/scene/Node.hpp"

namespace eng {
namespace {

// The offset range along one axis that keeps [lo, hi] covered at this scale.
float clampAxis(float offset, float lo, float hi, float scale)
{
    // For [0, 100] at scale 2 the ends are 100 - 200 = -100 and 0 - 0 = 0, so the offset may run
    // from -100 to 0.
    const float least = hi - scale * hi;
    const float most = lo - scale * lo;
    return std::clamp(offset, std::min(least, most), std::max(least, most));
}

// How far [lo, hi] must move to lie inside [windowLo, windowHi]; centred when it cannot.
float shiftInto(float lo, float hi, float windowLo, float windowHi)
{
    if (hi - lo > windowHi - windowLo) return (windowLo + windowHi) * 0.5f - (lo + hi) * 0.5f;
    if (lo < windowLo) return windowLo - lo;
    if (hi > windowHi) return windowHi - hi;
    return 0;
}

// Counts a change of what the zoomed part shows when the scale or offset moved.
class Moving {
public:
    Moving(const float& scale, const Vec2& offset) : m_scale(scale), m_offset(offset), m_was{scale, offset} {}
    ~Moving()
    {
        // The destructor compares the live values with the copies taken at construction, so early
        // returns are covered too. A Moving must therefore be made before the scale or offset is
        // touched.
        if (!(m_scale == m_was.first) || !(m_offset == m_was.second)) noteDrawnChange();
    }
    Moving(const Moving&) = delete;
    Moving& operator=(const Moving&) = delete;

private:
    const float& m_scale;
    const Vec2& m_offset;
    std::pair<float, Vec2> m_was;
};

} // namespace

Zoom& Zoom::operator=(const Zoom& other)
{
    m_bounds = other.m_bounds;
    m_scale = other.m_scale;
    m_offset = other.m_offset;
    m_glideFrom = other.m_glideFrom;
    m_glideTo = other.m_glideTo;
    m_glideLength = other.m_glideLength;
    m_glideLeft = other.m_glideLeft;
    noteDrawnChange();
    return *this;
}

Rect Zoom::boxInView(Rect box) const
{
    const Vec2 a = toView(Vec2{box.x0, box.y0});
    const Vec2 b = toView(Vec2{box.x1, box.y1});
    return {a.x, a.y, b.x, b.y};
}

Vec2 Zoom::clamped(Vec2 offset) const
{
    if (m_scale == 1.0f) return {};
    return {clampAxis(offset.x, m_bounds.x0, m_bounds.x1, m_scale),
            clampAxis(offset.y, m_bounds.y0, m_bounds.y1, m_scale)};
}

void Zoom::zoomAbout(Vec2 focus, float factor)
{
    // Written as a negated test so that a NaN factor is refused as well.
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(focus.x) || !std::isfinite(focus.y)) return;
    const Moving moving(m_scale, m_offset);
    // Read at the old scale, before m_scale changes. From scale 1 and offset 0, a focus at 100
    // with factor 2 gives 100 - 200 = -100, which leaves the same point under the focus unless
    // clamping shifts it.
    const Vec2 under = toPart(focus);
    m_scale = std::clamp(m_scale * factor, 1.0f, kLargestScale);
    // Snap onto 1 so that a pinch back out ends on the exact identity.
    if (std::fabs(m_scale - 1.0f) < 1e-4f) m_scale = 1.0f;
    m_offset = clamped(focus - under * m_scale);
    m_glideLeft = 0;
}

void Zoom::panBy(Vec2 delta)
{
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    const Moving moving(m_scale, m_offset);
    m_offset = clamped(m_offset + delta);
    m_glideLeft = 0;
}

void Zoom::reset()
{
    const Moving moving(m_scale, m_offset);
    m_scale = 1.0f;
    m_offset = {};
    m_glideLeft = 0;
}

void Zoom::glideToShow(Rect box, Rect window, Ticks duration)
{
    if (m_scale == 1.0f) return;
    const Moving moving(m_scale, m_offset);
    const Rect drawn = boxInView(box);
    const Vec2 shift{shiftInto(drawn.x0, drawn.x1, window.x0, window.x1),
                     shiftInto(drawn.y0, drawn.y1, window.y0, window.y1)};
    m_glideFrom = m_offset;
    // Clamping comes last, so covering the bounds wins over bringing the box fully into the
    // window.
    m_glideTo = clamped(m_offset + shift);
    // Finishing at once also keeps m_glideLength above zero, which advance() divides by.
    if (duration <= 0) {
        m_offset = m_glideTo;
        m_glideLeft = 0;
        return;
    }
    m_glideLength = duration;
    m_glideLeft = duration;
}

void Zoom::advance(Ticks dt)
{
    if (m_glideLeft <= 0 || dt <= 0) return;
    const Moving moving(m_scale, m_offset);
    m_glideLeft = std::max<Ticks>(0, m_glideLeft - dt);
    // Eased in and out; it ends exactly on its target.
    const float t = 1.0f - static_cast<float>(m_glideLeft) / static_cast<float>(m_glideLength);
    // Slow at both ends: a quarter of the time covers about 0.16 of the way, half the time exactly
    // half.
    const float eased = t * t * (3.0f - 2.0f * t);
    m_offset = m_glideLeft == 0 ? m_glideTo : m_glideFrom + (m_glideTo - m_glideFrom) * eased;
}

Affine Node::placement() const
{
    if (!m_zoom || m_zoom->isIdentity()) return localTransform();
    return m_zoom->transform() * localTransform();
}

} // namespace eng
