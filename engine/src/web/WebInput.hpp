#pragma once
// Touch and mouse on the page's canvas, handed to the engine's pointer state machine
// (PointerInput: touches, pinches, the wheel's zoom, the right or middle button's pan,
// and no input while a scene change waits for its pack) in view units. A trackpad's
// pinch arrives as a wheel with the control key. Each touch handler tells the browser
// it took the event, so no mouse event follows a touch and each tap arrives once.
#include "engine/backend/WindowFit.hpp"
#include "engine/core/Types.hpp"
#include "engine/input/PointerInput.hpp"

namespace eng {

class Director;

class WebInput {
public:
    // `fit`: where the frame is on the canvas (the web canvas's, kept up to date by it).
    // `director`: while a scene change waits for its pack, the game gets no input.
    WebInput(Director& director, const WindowFit& fit, TouchDispatcher& touches) : m_fit(fit), m_pointer(director, touches)
    {
    }
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Registers the callbacks on the page's canvas (id "game"); the object must stay.
    void attach();

    // A point of the page in CSS pixels (an event's client x and y) to view units (y up),
    // through the frame's fit on the canvas; `inFrame` tells whether it lies on the frame.
    // The drag slop follows the canvas's size on the page.
    Vec2 toView(double x, double y, bool* inFrame = nullptr);

    using Phase = PointerInput::Phase;
    // `inFrame`: where a touch begins; beside the frame only a zoomed scene takes one.
    void finger(Phase phase, long identifier, Vec2 at, bool inFrame = true);
    // `button` as the page numbers them: 0 left, 1 middle, 2 right.
    void mouse(Phase phase, int button, Vec2 at, bool inFrame = true);
    // A wheel turn of `deltaY` CSS pixels (down is positive) at `at`; `pinch` when the
    // control key is down, as a trackpad's pinch arrives.
    void wheel(double deltaY, bool pinch, Vec2 at, bool inFrame = true);
    // Delivers a finger held back for a gesture once its time is up; every frame.
    void poll();

private:
    const WindowFit& m_fit;
    PointerInput m_pointer;
};

} // namespace eng
