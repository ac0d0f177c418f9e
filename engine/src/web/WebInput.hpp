#pragma once
// Touch and mouse on the page's canvas, delivered as the engine's touches and
// gestures: the left button is touch 0 and fingers count from 1; two fingers that land
// together pinch and pan (FingerGestures holds a finger back up to 80 ms to tell); the
// wheel (a trackpad's pinch arrives as a wheel with the control key) zooms about the
// pointer and a drag with the right or middle button pans. Each touch handler tells
// the browser it took the event, so no mouse event follows a touch and each tap
// arrives once. A touch, press or wheel beside the frame (where only the wide paintings
// are) is none of the game's.
#include "engine/backend/WindowFit.hpp"
#include "engine/core/Types.hpp"
#include "engine/input/FingerGestures.hpp"
#include "engine/input/Touch.hpp"

namespace eng {

class Director;

class WebInput {
public:
    // `fit`: where the frame is on the canvas (the web canvas's, kept up to date by it).
    // `director`: while a scene change waits for its pack, the game gets no input.
    WebInput(Director& director, const WindowFit& fit, TouchDispatcher& touches)
        : m_director(director), m_fit(fit), m_touches(touches), m_fingers(touches)
    {
    }
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Registers the callbacks on the page's canvas (id "game"); the object must stay.
    void attach();

    // A point of the page in CSS pixels (an event's client x and y) to view units (y up),
    // through the frame's fit on the canvas; `inFrame` tells whether it lies on the frame.
    Vec2 toView(double x, double y, bool* inFrame = nullptr) const;

    enum class Phase { Began, Moved, Ended, Cancelled };
    // `inFrame`: where a touch begins; one beginning beside the frame is dropped.
    void finger(Phase phase, long identifier, Vec2 at, bool inFrame = true);
    // `button` as the page numbers them: 0 left, 1 middle, 2 right.
    void mouse(Phase phase, int button, Vec2 at, bool inFrame = true);
    // A wheel turn of `deltaY` CSS pixels (down is positive) at `at`; `pinch` when the
    // control key is down, as a trackpad's pinch arrives.
    void wheel(double deltaY, bool pinch, Vec2 at, bool inFrame = true);
    // Delivers a finger held back for a gesture once its time is up; every frame.
    void poll();

private:
    Director& m_director;
    const WindowFit& m_fit;
    TouchDispatcher& m_touches;
    FingerGestures m_fingers;
    bool m_mouseDown = false;
    bool m_panning = false;
    Vec2 m_panFrom;
};

} // namespace eng
