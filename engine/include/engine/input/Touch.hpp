#pragma once
// One-by-one touch listeners. A listener is bound to a node and asked in drawing
// order, front first: the node drawn in front asks first. A listener that claims a
// touch (its began handler returns true) gets that touch's moves and end; a claim
// by a swallowing listener hides the touch from everyone behind it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Types.hpp"

namespace eng {

class Node;
class Director;

struct Touch {
    int id = 0;
    Vec2 location; // view units, y up
    Vec2 start;    // where the touch began
};

struct TouchListenerDef {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    bool swallows = true;
};

// Gestures of the view, in view units: a zoom by `factor` about `focus`, and a pan by
// `delta`. Two fingers, the mouse wheel, a drag with the right or middle button and the
// runner's script all arrive here; the frontmost listener with a handler takes one.
//
// `takesDrags`, while the frontmost one that has it answers true (a scene zoomed in),
// makes the scene the whole screen: a touch beside the frame reaches it, and one touch
// is held back until it either moves more than the drag slop (it then pans the scene,
// and is no touch at all) or lifts within it (it is then delivered whole, where it
// began, as a tap).
struct GestureListenerDef {
    std::function<void(Vec2 focus, float factor)> zoomed;
    std::function<void(Vec2 delta)> panned;
    std::function<bool()> takesDrags;
};

class TouchDispatcher {
public:
    explicit TouchDispatcher(Director& director) : m_director(director) {}

    // Binds a listener to a node; it dies with the node. Returns its id.
    std::uint64_t addListener(Node& node, TouchListenerDef def);
    // Binds a gesture listener to a node, with the same life as a touch listener.
    std::uint64_t addGestureListener(Node& node, GestureListenerDef def);
    void removeListenersOf(const Node& node);
    // Removes every listener; listeners added afterwards answer as usual.
    void removeAllListeners();
    size_t listenerCount() const;

    // How far a touch may wander and still be a tap, on the screen: CSS pixels on the
    // page, the window's points on the desktop. A backend gives the drag slop in view
    // units for its screen; the runner keeps one unit a point.
    static constexpr float kDragSlopPoints = 8;
    void setDragSlop(float units) { m_dragSlop = units; }
    float dragSlop() const { return m_dragSlop; }
    // The smallest box, in view units, that a button or card answers a touch within
    // (see TouchTargets.hpp); none by default.
    void setMinimumTarget(Size units) { m_minimumTarget = units; }
    Size minimumTarget() const { return m_minimumTarget; }
    // Whether the running scene takes touches beside the frame (it is zoomed in).
    bool takesWholeScreen() const;

    // Entry points for the backend. Each applies any scene change the handlers asked for.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    // Gestures, dropped during a fade like a touch's beginning.
    void zoomBy(Vec2 focus, float factor);
    void panBy(Vec2 delta);

private:
    struct Listener {
        std::uint64_t id = 0;
        Node* node = nullptr;
        TouchListenerDef def;
        GestureListenerDef gesture;
        bool alive = true;
    };
    struct Claim {
        int touch = 0;
        std::uint64_t listener = 0;
        Vec2 start;
    };

    // A touch held back while a scene takes drags: `panning` once past the slop.
    struct Held {
        int touch = 0;
        std::uint64_t listener = 0;
        Vec2 start;
        Vec2 last;
        bool panning = false;
    };

    std::uint64_t add(Node& node, Listener listener);
    // The frontmost listener whose scene takes drags now, or 0.
    std::uint64_t dragTaker() const;
    Held* held(int id);
    void began(int id, Vec2 location);
    void moved(int id, Vec2 location);
    void ended(int id, Vec2 location);

    Listener* find(std::uint64_t id);
    std::vector<std::uint64_t> dispatchOrder() const;
    template <class Call>
    void gesture(Call call);
    void compact();

    Director& m_director;
    std::vector<Listener> m_listeners;
    std::vector<Claim> m_claims;
    std::vector<Held> m_held;
    float m_dragSlop = kDragSlopPoints;
    Size m_minimumTarget;
    std::uint64_t m_nextId = 1;
    int m_dispatchDepth = 0;
};

} // namespace eng
