/*
 * The tree that scenes are built from. A parent owns its children and keeps them in drawing order;
 * placements are combined from a node up to the root to give view coordinates. Each frame the
 * director runs a node's actions and then its timers. Changes to the tree are reported through
 * noteDrawnChange().
 */
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/scene/Action.hpp"

namespace eng {
namespace {

// One rising counter for all nodes, so no two share a value and it can settle the order within the
// same z.
std::uint64_t nextArrival()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

// Nodes can exist without an engine; the frame is then 0.
std::uint64_t currentFrame() { return hasEngine() ? engine().director().frame() : 0; }

bool sceneChangePending() { return hasEngine() && engine().director().hasPendingChange(); }

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

} // namespace

Node::Node() : m_arrival(nextArrival()) {}

Node::~Node()
{
    // Children first, so that their listeners go before ours.
    m_children.clear();
    noteDrawnChange();
    if (hasEngine()) engine().touches().removeListenersOf(*this);
}

void Node::adopt(std::unique_ptr<Node> child, int z)
{
    child->m_parent = this;
    child->m_z = z;
    // Renewed here so that siblings of equal z follow the order of adding, not of construction.
    child->m_arrival = nextArrival();
    Node* raw = child.get();
    m_children.push_back(std::move(child));
    sortChild(raw);
    noteDrawnChange();
}

// Keeps m_children ordered by (z, arrival): the drawing order.
void Node::sortChild(Node* child)
{
    // The child must already be in m_children, since the result is used without a check.
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    // Taken out first: the remaining list is still sorted, as the binary search needs. With z
    // values 0, 0, 1, a newly arrived 0 lands just before the 1.
    std::unique_ptr<Node> owned = std::move(*it);
    m_children.erase(it);
    auto place = std::upper_bound(m_children.begin(), m_children.end(), owned,
                                  [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                                      return a->m_z != b->m_z ? a->m_z < b->m_z : a->m_arrival < b->m_arrival;
                                  });
    m_children.insert(place, std::move(owned));
}

void Node::setZ(int z)
{
    m_z = z;
    // A reordered node comes in front of the others of its z.
    m_arrival = nextArrival();
    if (m_parent) m_parent->sortChild(this);
    noteDrawnChange();
}

// Searches depth first below this node, which is not itself tested. The first match wins; null
// means none.
Node* Node::findByName(std::string_view name) const
{
    for (const auto& child : m_children) {
        if (child->m_name == name) return child.get();
        if (Node* found = child->findByName(name)) return found;
    }
    return nullptr;
}

bool Node::isShown() const
{
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_visible) return false;
    }
    return true;
}

Affine Node::localTransform() const
{
    const float radians = -m_rotation * kDegreesToRadians; // clockwise is positive
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const Vec2 anchor = m_cornerAnchored ? Vec2{0, 0} : Vec2{m_contentSize.width * 0.5f, m_contentSize.height * 0.5f};
    // T(position) * R * S * T(-anchor)
    Affine m;
    m.a = cosine * m_scaleX;
    m.b = sine * m_scaleX;
    m.c = -sine * m_scaleY;
    m.d = cosine * m_scaleY;
    // Shifts the origin so that the anchor lands on the position. A 100 by 40 node at (200, 100),
    // scale 2 and unrotated, has its anchor at (50, 20): tx is 200 - 100 = 100 and ty is 100 - 40
    // = 60, so it covers 100 to 300 and 60 to 140, centred on its position.
    m.tx = m_position.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = m_position.y - (m.b * anchor.x + m.d * anchor.y);
    return m;
}

Affine Node::worldTransform() const
{
    Affine m = placement();
    // Each ancestor is multiplied on the left, so the node's own placement applies first and the
    // root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) m = p->placement() * m;
    return m;
}

// In the parent's space; worldBox() gives the same in view space.
Rect Node::boundingBox() const { return localTransform().boundsOf(m_contentSize); }

Rect Node::worldBox() const { return worldTransform().boundsOf(m_contentSize); }

Vec2 Node::toLocal(Vec2 viewPoint) const { return worldTransform().inverse().apply(viewPoint); }

void Node::runAction(ActionPtr action)
{
    action->start(*this);
    m_actions.push_back(std::move(action));
}


void Node::advanceActions(Ticks dt)
{
    // Actions started during this pass begin with the next frame.
    const size_t count = m_actions.size();
    bool finished = false;
    for (size_t i = 0; i < count; ++i) {
        if (m_actions[i] && m_actions[i]->advance(*this, dt) >= 0) {
            // Emptied, not erased, so the indices stay valid during the pass; the sweep below
            // removes the gaps. A result of zero or more means the action is finished.
            m_actions[i].reset();
            finished = true;
        }
    }
    if (finished) {
        m_actions.erase(std::remove(m_actions.begin(), m_actions.end(), nullptr), m_actions.end());
    }
}

void Node::scheduleOnce(std::string key, double delaySeconds, TimerHandler handler)
{
    m_timers.arm(std::move(key), toTicks(delaySeconds), false, std::move(handler), currentFrame());
}

void Node::scheduleRepeating(std::string key, double intervalSeconds, TimerHandler handler)
{
    m_timers.arm(std::move(key), toTicks(intervalSeconds), true, std::move(handler), currentFrame());
}

void Node::unschedule(std::string_view key) { m_timers.disarm(key); }

bool Node::isScheduled(std::string_view key) const { return m_timers.isArmed(key); }

// The timers get sceneChangePending as a callback, which lets them notice a change asked for by a
// handler.
bool Node::advanceTimers(Ticks dt, std::uint64_t frame) { return m_timers.advance(dt, frame, &sceneChangePending); }

void Node::describe(JsonWriter&) const {}

Layer::Layer()
{
    setAnchoredAtCorner(true);
    if (hasEngine()) setContentSize(engine().director().visibleSize());
}

void Layer::reportState(JsonWriter&) const {}

Scene::Scene(std::string className) : m_className(std::move(className))
{
    setAnchoredAtCorner(true);
    if (hasEngine()) setContentSize(engine().director().visibleSize());
}

// Looks at direct children only and takes the first layer in drawing order, or null.
Layer* Scene::screen() const
{
    for (const auto& child : children()) {
        if (auto* layer = dynamic_cast<Layer*>(child.get())) return layer;
    }
    return nullptr;
}

} // namespace eng
