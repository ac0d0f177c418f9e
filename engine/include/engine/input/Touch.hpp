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
struct GestureListenerDef {
    std::function<void(Vec2 focus, float factor)> zoomed;
    std::function<void(Vec2 delta)> panned;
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

    std::uint64_t add(Node& node, Listener listener);

    Listener* find(std::uint64_t id);
    std::vector<std::uint64_t> dispatchOrder() const;
    template <class Call>
    void gesture(Call call);
    void compact();

    Director& m_director;
    std::vector<Listener> m_listeners;
    std::vector<Claim> m_claims;
    std::uint64_t m_nextId = 1;
    int m_dispatchDepth = 0;
};

} // namespace eng
