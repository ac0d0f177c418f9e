/*
 * Turns mouse, finger and wheel events into dispatcher calls: the mouse acts as touch 0, fingers
 * go through m_fingers first. While the director has a pending change, presses, moves and wheel
 * steps are dropped, but releases are still recorded so that no button or finger stays down.
 * m_mouseDown pairs each end with a begin that was really sent.
 */
#include "engine/input/PointerInput.hpp"

#include <cmath>

#include "engine/scene/Director.hpp"

namespace eng {

void PointerInput::setUnitsPerPoint(float units)
{
    // Zero, negative, infinite or NaN units leave the previous slop in place.
    if (units > 0 && std::isfinite(units)) m_touches.setDragSlop(TouchDispatcher::kDragSlopPoints * units);
}

// Between handlers a pending change is a held one: nothing the player does reaches the
// game until it has gone through.
bool PointerInput::isHeld() const { return m_director.hasPendingChange(); }

void PointerInput::mouse(Phase phase, Button button, Vec2 at, bool inFrame)
{
    if (isHeld()) {
        // A pan does not resume after the hold; it needs a new press.
        m_panning = false;
        if (phase != Phase::Moved && phase != Phase::Began && button == Button::Left && m_mouseDown) {
            m_mouseDown = false;
            m_touches.touchEnded(0, kOutside);
        }
        return;
    }
    switch (phase) {
    case Phase::Began:
        // A refused press sets no flag, so its later moves and release do nothing.
        if (!reaches(inFrame)) return;
        if (button == Button::Pan) {
            m_panning = true;
            m_panFrom = at;
        } else if (button == Button::Left) {
            m_mouseDown = true;
            m_touches.touchBegan(0, at);
        }
        return;
    case Phase::Moved:
        if (m_panning) {
            m_touches.panBy(at - m_panFrom);
            // Each move sends only the step since the last one: x going 10, 15, 18 pans by 5 and
            // then 3.
            m_panFrom = at;
        }
        if (m_mouseDown) m_touches.touchMoved(0, at);
        return;
    case Phase::Ended:
    case Phase::Cancelled:
        // inFrame is not looked at here, so a drag that began inside also ends when released
        // outside.
        if (button == Button::Pan) {
            m_panning = false;
        } else if (button == Button::Left && m_mouseDown) {
            m_mouseDown = false;
            m_touches.touchEnded(0, phase == Phase::Cancelled ? kOutside : at);
        }
        return;
    }
}

void PointerInput::finger(Phase phase, long identifier, Vec2 at, bool inFrame, double ms)
{
    if (isHeld()) {
        // cancel() drops a finger that is still waiting without making a tap of it, and ends an
        // announced touch at kOutside.
        if (phase == Phase::Ended || phase == Phase::Cancelled) m_fingers.cancel(identifier, kOutside, ms);
        return;
    }
    switch (phase) {
    case Phase::Began:
        // A finger the gestures never saw land is ignored to its end.
        if (reaches(inFrame)) m_fingers.down(identifier, at, ms);
        return;
    case Phase::Moved: m_fingers.moved(identifier, at, ms); return;
    case Phase::Ended: m_fingers.up(identifier, at, ms); return;
    case Phase::Cancelled: m_fingers.cancel(identifier, kOutside, ms); return;
    }
}

void PointerInput::wheel(Vec2 at, float factor, bool inFrame)
{
    // NaN, infinite, zero and negative factors are refused, and a factor of 1 would change
    // nothing.
    if (isHeld() || !reaches(inFrame) || !(factor > 0) || !std::isfinite(factor) || factor == 1) return;
    m_touches.zoomBy(at, factor);
}

} // namespace eng
