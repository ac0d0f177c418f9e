#pragma once
// Touch and mouse on the page's canvas, delivered as the engine's touches: the mouse
// is touch 0, fingers count from 1, and several fingers are several touches. Each
// touch handler tells the browser it took the event, so no mouse event follows a
// touch and each tap arrives once.
#include <map>

#include "engine/Touch.hpp"
#include "engine/Types.hpp"

namespace eng {

class Director;

class WebInput {
public:
    WebInput(Director& director, TouchDispatcher& touches) : m_director(director), m_touches(touches) {}
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Registers the callbacks on the page's canvas (id "game"); the object must stay.
    void attach();

    // A point of the page in CSS pixels (an event's client x and y) to view units (y up). The view
    // keeps the size it was made with; the canvas may be shown larger or smaller.
    Vec2 toView(double x, double y) const;

    enum class Phase { Began, Moved, Ended, Cancelled };
    void finger(Phase phase, long identifier, Vec2 at);
    void mouse(Phase phase, Vec2 at);

private:
    Director& m_director;
    TouchDispatcher& m_touches;
    std::map<long, int> m_fingers; // browser identifier -> touch id
    bool m_mouseDown = false;
};

} // namespace eng
