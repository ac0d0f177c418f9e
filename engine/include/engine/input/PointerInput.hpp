#pragma once
// The mouse and the fingers of a screen, as the game's touches and gestures: the one
// state machine that the desktop window and the page both feed with their events, in
// view units. The left button is touch 0 and fingers count from 1 (FingerGestures tells
// a pinch from a touch); the wheel zooms about the pointer and a drag with the pan
// button (right or middle) pans; the mouse is never held back.
//
// Beside the frame only a scene that takes the whole screen (zoomed in) is touched; at
// 1x a press, a finger or a wheel there is none of the game's. While a scene change is
// held (the page waits for a scene's pack), the game gets no input at all: what begins
// then is lost as on a frozen screen, and a finger or button already down that lifts
// ends its touch outside the view, so no touch stays open across the change.
#include "engine/core/Types.hpp"
#include "engine/input/FingerGestures.hpp"
#include "engine/input/Touch.hpp"

namespace eng {

class Director;

class PointerInput {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    enum class Button { Left, Pan, Other };

    // A touch ended while a change is held ends here, where no button is.
    static constexpr Vec2 kOutside{-100000, -100000};

    PointerInput(Director& director, TouchDispatcher& touches)
        : m_director(director), m_touches(touches), m_fingers(touches)
    {
    }
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // How many view units one point of the screen (a CSS pixel, a window point) spans
    // now; the drag slop follows it.
    void setUnitsPerPoint(float units);

    // `inFrame`: whether `at` lies on the frame. A move's button is not looked at.
    void mouse(Phase phase, Button button, Vec2 at, bool inFrame);
    // `ms`: a steady clock in milliseconds.
    void finger(Phase phase, long identifier, Vec2 at, bool inFrame, double ms);
    // A zoom by `factor` about `at` (a wheel's turn, a trackpad's pinch).
    void wheel(Vec2 at, float factor, bool inFrame);
    // Delivers a finger held back for a gesture once its time is up; every turn of the loop.
    void poll(double ms) { m_fingers.poll(ms); }

private:
    bool reaches(bool inFrame) const { return inFrame || m_touches.takesWholeScreen(); }
    bool isHeld() const;

    Director& m_director;
    TouchDispatcher& m_touches;
    FingerGestures m_fingers;
    bool m_mouseDown = false;
    bool m_panning = false;
    Vec2 m_panFrom;
};

} // namespace eng
