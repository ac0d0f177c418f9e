#pragma once
// Actions change a node over time. Every action ends exactly at its target; a
// zero-length step completes on the next advance; leftover time carries on into the
// next step of a sequence, so a chain of steps never drifts.
#include <memory>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/Types.hpp"

namespace eng {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

inline constexpr Ticks kForever = -1;

class Action {
public:
    virtual ~Action() = default;
    // Captures the values the action starts from; called when the action begins.
    virtual void start(Node& target) = 0;
    // Advances by dt. Returns the ticks left over once the action has finished, or
    // -1 while it still runs.
    virtual Ticks advance(Node& target, Ticks dt) = 0;
    // Total length in ticks, or kForever.
    virtual Ticks duration() const = 0;
    // Inside together(), position changes add up (a hop during a move shows both);
    // actions run on their own set the position outright, the latest one winning.
    virtual void setStacking(bool /*stacking*/) {}
};

// Actions of a fixed length that map the time fraction t in [0, 1] onto the node.
class TimedAction : public Action {
public:
    explicit TimedAction(double seconds) : m_duration(toTicks(seconds)) {}
    void start(Node& target) override;
    Ticks advance(Node& target, Ticks dt) override;
    Ticks duration() const override { return m_duration; }
    // t is exactly 1 at the end.
    virtual void update(Node& target, double t) = 0;

protected:
    virtual void begin(Node& /*target*/) {}

private:
    Ticks m_duration;
    Ticks m_elapsed = 0;
};

// Linear interpolation that gives exactly `to` at t = 1; an eased t beyond 0..1
// overshoots.
inline float lerp(float from, float to, double t)
{
    return t == 1.0 ? to : static_cast<float>(from + (to - from) * t);
}

ActionPtr moveTo(double seconds, Vec2 target);
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr fadeOut(double seconds);
ActionPtr wait(double seconds);

// The camera-orbit flip: a camera circling the node. Angles in degrees; the node's
// drawing turns about its vertical axis by the camera's z angle.
struct OrbitDef {
    double seconds = 1.0;
    float radius = 2;
    float radiusChange = 0;
    float startZ = 0;
    float changeZ = 360;
    float startX = 360;
    float changeX = 1;
};
ActionPtr orbitFlip(const OrbitDef& def);

// Back-in-out easing: overshoots a little at both ends; 0 and 1 map to themselves.
double easeBackInOut(double t);
std::unique_ptr<TimedAction> easedBackInOut(std::unique_ptr<TimedAction> inner);
std::unique_ptr<TimedAction> moveToTimed(double seconds, Vec2 target);

ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr together(std::vector<ActionPtr> actions);
ActionPtr repeatForever(ActionPtr action);

// sequence(a, b, c) and together(a, b) without spelling out the vector.
template <class... A>
ActionPtr sequence(ActionPtr first, A... rest)
{
    std::vector<ActionPtr> steps;
    steps.push_back(std::move(first));
    (steps.push_back(std::move(rest)), ...);
    return sequence(std::move(steps));
}

template <class... A>
ActionPtr together(ActionPtr first, A... rest)
{
    std::vector<ActionPtr> actions;
    actions.push_back(std::move(first));
    (actions.push_back(std::move(rest)), ...);
    return together(std::move(actions));
}

} // namespace eng
