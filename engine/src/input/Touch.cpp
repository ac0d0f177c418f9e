/*
 * Delivers touches and gestures to listeners attached to nodes, frontmost first. A listener whose
 * began handler returns true gets a claim, and the moves and the end of that touch go to its
 * claims alone. When a listener takes drags, a touch is held first and turns into either a pan or
 * a late tap. Handlers may add or remove listeners, so ids are kept instead of pointers, erasing
 * waits until m_dispatchDepth is back to zero, and a pending scene change is applied after the
 * loop.
 */
#include "engine/input/Touch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"

namespace eng {
namespace {

// Drawing order: children behind (z < 0), the node itself, children in front.
void drawOrder(const Node& node, std::vector<const Node*>& out)
{
    // Relies on the children being sorted by z, as the first loop stops at the first z that is not
    // negative. Children at -1, 0 and 2 give: -1, the node, 0, 2.
    const auto& children = node.children();
    size_t i = 0;
    for (; i < children.size() && children[i]->z() < 0; ++i) drawOrder(*children[i], out);
    out.push_back(&node);
    for (; i < children.size(); ++i) drawOrder(*children[i], out);
}

} // namespace

std::uint64_t TouchDispatcher::add(Node& node, Listener listener)
{
    // Ids only go up, so a stale claim or an old dispatch order cannot match a newer listener.
    listener.id = m_nextId++;
    listener.node = &node;
    m_listeners.push_back(std::move(listener));
    return m_listeners.back().id;
}

std::uint64_t TouchDispatcher::addListener(Node& node, TouchListenerDef def)
{
    Listener listener;
    listener.def = std::move(def);
    return add(node, std::move(listener));
}

std::uint64_t TouchDispatcher::addGestureListener(Node& node, GestureListenerDef def)
{
    Listener listener;
    listener.gesture = std::move(def);
    return add(node, std::move(listener));
}

void TouchDispatcher::removeListenersOf(const Node& node)
{
    for (Listener& listener : m_listeners) {
        // Marked, not erased, because this may be called by a handler while a dispatch loop is
        // running.
        if (listener.node == &node) listener.alive = false;
    }
    compact();
}

void TouchDispatcher::removeAllListeners()
{
    for (Listener& listener : m_listeners) listener.alive = false;
    compact();
}

size_t TouchDispatcher::listenerCount() const
{
    // Dead listeners can still be in the list during a dispatch, so its size would be too high.
    return static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                             [](const Listener& l) { return l.alive; }));
}

void TouchDispatcher::compact()
{
    // While handlers run, dead listeners stay in place; they are skipped.
    if (m_dispatchDepth > 0) return;
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(), [](const Listener& l) { return !l.alive; }),
                      m_listeners.end());
    // A claim without a living listener would have nobody to receive its moves or its end.
    m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(),
                                  [this](const Claim& c) { return find(c.listener) == nullptr; }),
                   m_claims.end());
    // Once a held touch is dropped here, its later moves and end take the ordinary path, find no
    // claim and reach no one.
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [this](const Held& h) { return find(h.listener) == nullptr; }),
                 m_held.end());
}

// Returns null for an erased or dead listener. Use the pointer only until the next handler call,
// which may change m_listeners.
TouchDispatcher::Listener* TouchDispatcher::find(std::uint64_t id)
{
    for (Listener& listener : m_listeners) {
        if (listener.id == id && listener.alive) return &listener;
    }
    return nullptr;
}

// Listeners of the running scene, front first; hidden nodes take no touches.
std::vector<std::uint64_t> TouchDispatcher::dispatchOrder() const
{
    std::vector<std::uint64_t> order;
    Scene* scene = m_director.runningScene();
    // Without a running scene the order is empty, so nothing is delivered.
    if (!scene) return order;
    std::vector<const Node*> nodes;
    drawOrder(*scene, nodes);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!(*it)->isShown()) continue;
        // Among the listeners of one node, the one added last comes first.
        for (auto l = m_listeners.rbegin(); l != m_listeners.rend(); ++l) {
            if (l->alive && l->node == *it) order.push_back(l->id);
        }
    }
    return order;
}

std::uint64_t TouchDispatcher::dragTaker() const
{
    for (std::uint64_t listenerId : dispatchOrder()) {
        for (const Listener& l : m_listeners) {
            // The frontmost listener that has a takesDrags function decides alone: if it answers
            // no, the result is 0 and those behind it are not asked.
            if (l.id == listenerId && l.alive && l.gesture.takesDrags) return l.gesture.takesDrags() ? l.id : 0;
        }
    }
    return 0;
}

bool TouchDispatcher::takesWholeScreen() const { return !m_director.isFading() && dragTaker() != 0; }

TouchDispatcher::Held* TouchDispatcher::held(int id)
{
    for (Held& h : m_held) {
        if (h.touch == id) return &h;
    }
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, Vec2 location)
{
    // No touch begins during a fade.
    if (m_director.isFading()) return;
    // A begin for an id that is still held replaces the old hold, as its end never arrived.
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [id](const Held& h) { return h.touch == id; }),
                 m_held.end());
    if (const std::uint64_t taker = dragTaker()) {
        // No listener hears of the touch yet; touchMoved and touchEnded find out whether it is a
        // drag or a tap.
        m_held.push_back({id, taker, location, location, false});
        return;
    }
    began(id, location);
}

void TouchDispatcher::touchMoved(int id, Vec2 location)
{
    Held* h = held(id);
    if (!h) {
        moved(id, location);
        return;
    }
    // The distance is measured from the start, and once beyond the slop the touch stays a pan,
    // even if it comes back.
    if (!h->panning && std::hypot(location.x - h->start.x, location.y - h->start.y) > m_dragSlop) h->panning = true;
    if (!h->panning) return;
    // last stays at the start until the slop is passed, so the first pan makes up for the whole
    // way: with a slop of 10, a move of 12 pans by 12.
    const Vec2 delta = location - h->last;
    // Stored before panBy(), whose handlers may remove listeners and so drop this entry from
    // m_held.
    h->last = location;
    if (delta.x != 0 || delta.y != 0) panBy(delta);
}

void TouchDispatcher::touchEnded(int id, Vec2 location)
{
    Held* h = held(id);
    if (!h) {
        ended(id, location);
        return;
    }
    // Copied and taken out before any handler runs, since a handler may change m_held.
    const Held lifted = *h;
    m_held.erase(m_held.begin() + (h - m_held.data()));
    // A drag panned and is no touch. A tap is delivered whole, unless the scene that held
    // it stopped taking drags meanwhile (paused, back at 1x, gone): it is then dropped.
    if (lifted.panning || dragTaker() != lifted.listener) return;
    began(id, lifted.start);
    if (!(location == lifted.start)) moved(id, location);
    ended(id, location);
}

void TouchDispatcher::began(int id, Vec2 location)
{
    // Asked again here because touchEnded() delivers a held tap without passing the check in
    // touchBegan().
    if (m_director.isFading()) return;
    // Claims left over from an earlier touch with this id go without an ended call.
    m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(), [id](const Claim& c) { return c.touch == id; }),
                   m_claims.end());
    const Touch touch{id, location, location};
    ++m_dispatchDepth;
    // The order is fixed before the first handler runs: a listener added meanwhile waits for the
    // next touch, and a removed one is skipped by find().
    for (std::uint64_t listenerId : dispatchOrder()) {
        Listener* listener = find(listenerId);
        if (!listener || !listener->def.began) continue; // gesture listeners have none
        // Read before the handler runs, because the pointer cannot be relied on afterwards.
        const bool swallows = listener->def.swallows;
        const bool claimed = listener->def.began(touch);
        // If the handler removed its own listener, compact() drops this claim again.
        if (claimed) m_claims.push_back({id, listenerId, location});
        // A claim without swallows lets listeners further back claim the same touch too; with
        // swallows the search ends here.
        if (m_director.hasPendingChange() || (claimed && swallows)) break;
    }
    --m_dispatchDepth;
    compact();
    // A scene change asked for by a handler has waited for the loop to finish and is applied here.
    m_director.applyPendingChange();
}

void TouchDispatcher::moved(int id, Vec2 location)
{
    ++m_dispatchDepth;
    // Goes by index because a handler may begin another touch and add to m_claims during the loop.
    for (size_t i = 0; i < m_claims.size(); ++i) {
        if (m_claims[i].touch != id) continue;
        Listener* listener = find(m_claims[i].listener);
        if (listener && listener->def.moved) listener->def.moved(Touch{id, location, m_claims[i].start});
        if (m_director.hasPendingChange()) break;
    }
    --m_dispatchDepth;
    compact();
    m_director.applyPendingChange();
}

void TouchDispatcher::ended(int id, Vec2 location)
{
    std::vector<Claim> ending;
    for (const Claim& claim : m_claims) {
        if (claim.touch == id) ending.push_back(claim);
    }
    // The claims leave the list before any ended handler runs, so a handler that ends the same
    // touch again cannot end them twice.
    m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(), [id](const Claim& c) { return c.touch == id; }),
                   m_claims.end());
    ++m_dispatchDepth;
    for (const Claim& claim : ending) {
        Listener* listener = find(claim.listener);
        if (listener && listener->def.ended) listener->def.ended(Touch{id, location, claim.start});
        // With a change pending, the remaining claims get no ended call.
        if (m_director.hasPendingChange()) break;
    }
    --m_dispatchDepth;
    compact();
    m_director.applyPendingChange();
}

// The frontmost listener that handles this kind of gesture takes it; the others never see it.
template <class Call>
void TouchDispatcher::gesture(Call call)
{
    if (m_director.isFading()) return;
    ++m_dispatchDepth;
    for (std::uint64_t listenerId : dispatchOrder()) {
        Listener* listener = find(listenerId);
        // call returns true once a listener has the matching handler; hearing the gesture is
        // enough to end the search, whatever the handler does with it.
        if (listener && call(listener->gesture)) break;
    }
    --m_dispatchDepth;
    compact();
    m_director.applyPendingChange();
}

void TouchDispatcher::zoomBy(Vec2 focus, float factor)
{
    gesture([&](const GestureListenerDef& def) {
        // False passes the zoom on to the next listener behind. Pans are looked up separately, so
        // a listener with only panned does not block a zoom.
        if (!def.zoomed) return false;
        def.zoomed(focus, factor);
        return true;
    });
}

void TouchDispatcher::panBy(Vec2 delta)
{
    gesture([&](const GestureListenerDef& def) {
        if (!def.panned) return false;
        def.panned(delta);
        return true;
    });
}

} // namespace eng
