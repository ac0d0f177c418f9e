#pragma once
// Touch and mouse on the page's canvas, delivered as the engine's touches: the mouse
// is touch 0, fingers count from 1, and several fingers are several touches. Each
// touch handler tells the browser it took the event, so no mouse event follows a
// touch and each tap arrives once. A touch that begins beside the frame (where only
// the wide paintings are) is no touch of the game.
#include <map>

#include "engine/Touch.hpp"
#include "engine/Types.hpp"
#include "engine/WindowFit.hpp"

namespace eng {

class WebInput {
public:
    // `fit`: where the frame is on the canvas (the web canvas's, kept up to date by it).
    WebInput(const WindowFit& fit, TouchDispatcher& touches) : m_fit(fit), m_touches(touches) {}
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
    void mouse(Phase phase, Vec2 at, bool inFrame = true);

private:
    const WindowFit& m_fit;
    TouchDispatcher& m_touches;
    std::map<long, int> m_fingers; // browser identifier -> touch id
    bool m_mouseDown = false;
};

} // namespace eng
