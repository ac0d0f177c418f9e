/*
 * Animates nodes with actions that are started on a node and then given the ticks of each frame.
 * advance() returns -1 while an action still runs and, once it is done, the ticks it did not need,
 * so a following step can use them in the same frame. Timed actions turn elapsed ticks into a
 * fraction for update(); Sequence, Together and RepeatForever own other actions and pass the calls
 * on.
 */
#include "engine/scene/Action.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.hpp"

namespace eng {

void TimedAction::start(Node& target)
{
    m_elapsed = 0;
    begin(target);
}

Ticks TimedAction::advance(Node& target, Ticks dt)
{
    m_elapsed += dt;
    // A zero duration ends here on its first advance, so the division below never sees it. The
    // last update gets exactly 1.0. An action of 100 ticks that stood at 90 and is given 30
    // returns 20.
    if (m_elapsed >= m_duration) {
        update(target, 1.0);
        return m_elapsed - m_duration;
    }
    update(target, static_cast<double>(m_elapsed) / static_cast<double>(m_duration));
    return -1;
}

namespace {

// Stacking position actions move the node by their own change since the last frame,
// so a hop run together with a move shows both; one alone ends exactly at its target.
class PositionAction : public TimedAction {
public:
    using TimedAction::TimedAction;
    void setStacking(bool stacking) override { m_stacking = stacking; }
    void begin(Node& node) override
    {
        m_from = node.position();
        m_previous = m_from;
        m_drift = {};
    }
    void update(Node& node, double t) override
    {
        if (!m_stacking) {
            node.setPosition(at(t));
            return;
        }
        // Whatever moved the node since this action's last write counts as drift. If this action
        // left it at 10 and another moved it to 13, the drift grows by 3 and is added to this
        // action's own path from now on.
        m_drift = m_drift + (node.position() - m_previous);
        const Vec2 own = at(t);
        const Vec2 next = (m_drift == Vec2{}) ? own : own + m_drift;
        node.setPosition(next);
        m_previous = next;
    }

protected:
    // Where this action alone puts the node at fraction t.
    virtual Vec2 at(double t) const = 0;
    // Set by begin(), so at() gives meaningful results only after the action has started.
    Vec2 m_from;

private:
    bool m_stacking = false;
    Vec2 m_previous;
    Vec2 m_drift;
};

class MoveTo : public PositionAction {
public:
    MoveTo(double seconds, Vec2 target) : PositionAction(seconds), m_to(target) {}
    Vec2 at(double t) const override { return {lerp(m_from.x, m_to.x, t), lerp(m_from.y, m_to.y, t)}; }

private:
    Vec2 m_to;
};

// Moves in a straight line while hopping: each jump is a parabola of the given
// height above the line.
class JumpTo : public PositionAction {
public:
    JumpTo(double seconds, Vec2 target, float height, int jumps)
        : PositionAction(seconds), m_to(target), m_height(height), m_jumps(std::max(1, jumps)) {}
    Vec2 at(double t) const override
    {
        // Returns the target itself, free of rounding from the interpolation.
        if (t == 1.0) return m_to;
        const double phase = std::fmod(t * m_jumps, 1.0);
        // Zero at phase 0 and 1, and the full height at 0.5, as 4 * 0.5 * 0.5 is 1. With two
        // jumps, t = 0.25 gives phase 0.5, the top of the first hop.
        const double lift = 4.0 * m_height * phase * (1.0 - phase);
        return {lerp(m_from.x, m_to.x, t), static_cast<float>(lerp(m_from.y, m_to.y, t) + lift)};
    }

private:
    Vec2 m_to;
    float m_height;
    int m_jumps;
};

class ScaleTo : public TimedAction {
public:
    ScaleTo(double seconds, float sx, float sy) : TimedAction(seconds), m_toX(sx), m_toY(sy) {}
    void begin(Node& node) override
    {
        m_fromX = node.scaleX();
        m_fromY = node.scaleY();
    }
    void update(Node& node, double t) override
    {
        node.setScale(lerp(m_fromX, m_toX, t), lerp(m_fromY, m_toY, t));
    }

private:
    float m_fromX = 1, m_fromY = 1;
    float m_toX, m_toY;
};

class RotateBy : public TimedAction {
public:
    RotateBy(double seconds, float degrees) : TimedAction(seconds), m_delta(degrees) {}
    void begin(Node& node) override { m_from = node.rotation(); }
    // Each update sets the angle from the stored start, so two rotations run together do not add
    // up as position actions do: the later write wins.
    void update(Node& node, double t) override { node.setRotation(lerp(m_from, m_from + m_delta, t)); }

private:
    float m_from = 0;
    float m_delta;
};

class FadeOut : public TimedAction {
public:
    explicit FadeOut(double seconds) : TimedAction(seconds) {}
    void begin(Node& node) override { m_from = node.opacity(); }
    void update(Node& node, double t) override
    {
        // Rounded rather than cut off: from 255, halfway is 127.5 and becomes 128.
        node.setOpacity(static_cast<std::uint8_t>(std::lround(lerp(static_cast<float>(m_from), 0.0f, t))));
    }

private:
    std::uint8_t m_from = 255;
};

class Wait : public TimedAction {
public:
    explicit Wait(double seconds) : TimedAction(seconds) {}
    void update(Node&, double) override {}
};

class OrbitFlip : public TimedAction {
public:
    explicit OrbitFlip(const OrbitDef& def) : TimedAction(def.seconds), m_def(def) {}
    void update(Node& node, double t) override
    {
        const float z = lerp(m_def.startZ, m_def.startZ + m_def.changeZ, t);
        // A full turn ends where it began: the picture faces the viewer again.
        node.setFlipAngle(t >= 1.0 ? std::fmod(z, 360.0f) : z);
    }

private:
    OrbitDef m_def;
};

// Bends the time of another timed action. Only this object's clock runs: the inner action is
// started and updated but never advanced, and its duration is copied at construction.
class Eased : public TimedAction {
public:
    explicit Eased(std::unique_ptr<TimedAction> inner)
        : TimedAction(toSeconds(inner->duration())), m_inner(std::move(inner)) {}
    void begin(Node& node) override { m_inner->start(node); }
    // The eased fraction can fall below 0 and rise above 1, and the inner action receives it as it
    // is. The end is passed as exactly 1.0, which JumpTo compares against.
    void update(Node& node, double t) override { m_inner->update(node, t >= 1.0 ? 1.0 : easeBackInOut(t)); }
    void setStacking(bool stacking) override { m_inner->setStacking(stacking); }

private:
    std::unique_ptr<TimedAction> m_inner;
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : m_steps(std::move(steps)) {}
    // No step is started here. Each one starts in advance() when its turn comes, so it reads the
    // node's values as the step before left them.
    void start(Node&) override
    {
        m_index = 0;
        m_started = false;
    }
    Ticks advance(Node& node, Ticks dt) override
    {
        Ticks left = dt;
        while (m_index < m_steps.size()) {
            Action& step = *m_steps[m_index];
            if (!m_started) {
                step.start(node);
                m_started = true;
            }
            // Leftover ticks flow into the next step. With two steps of 100 ticks, an advance of
            // 130 finishes the first, gives 30 to the second and returns -1. An empty sequence
            // returns all it was given.
            const Ticks rest = step.advance(node, left);
            if (rest < 0) return -1;
            left = rest;
            ++m_index;
            m_started = false;
        }
        return left;
    }
    void setStacking(bool stacking) override
    {
        for (ActionPtr& step : m_steps) step->setStacking(stacking);
    }
    Ticks duration() const override
    {
        Ticks total = 0;
        for (const ActionPtr& step : m_steps) {
            // kForever is a marker and not a length, so it must not enter the sum.
            if (step->duration() == kForever) return kForever;
            total += step->duration();
        }
        return total;
    }

private:
    std::vector<ActionPtr> m_steps;
    size_t m_index = 0;
    bool m_started = false;
};

class Together : public Action {
public:
    explicit Together(std::vector<ActionPtr> actions) : m_actions(std::move(actions)), m_done(m_actions.size())
    {
        // Lets position actions among the children add up instead of overwriting each other.
        // Containers hand the setting down; actions that do not override it are unaffected.
        for (ActionPtr& action : m_actions) action->setStacking(true);
    }
    void start(Node& node) override
    {
        m_elapsed = 0;
        for (size_t i = 0; i < m_actions.size(); ++i) {
            m_actions[i]->start(node);
            m_done[i] = false;
        }
    }
    Ticks advance(Node& node, Ticks dt) override
    {
        m_elapsed += dt;
        bool all = true;
        for (size_t i = 0; i < m_actions.size(); ++i) {
            // A finished child is left alone until the next start(), so it does not write its end
            // value again over the others.
            if (m_done[i]) continue;
            if (m_actions[i]->advance(node, dt) >= 0) {
                m_done[i] = true;
            } else {
                all = false;
            }
        }
        if (!all) return -1;
        // The leftover is counted from the longest child: with children of 100 and 150 ticks, 170
        // elapsed leaves 20.
        return std::max<Ticks>(0, m_elapsed - duration());
    }
    Ticks duration() const override
    {
        Ticks longest = 0;
        for (const ActionPtr& action : m_actions) {
            if (action->duration() == kForever) return kForever;
            longest = std::max(longest, action->duration());
        }
        return longest;
    }

private:
    std::vector<ActionPtr> m_actions;
    std::vector<bool> m_done;
    Ticks m_elapsed = 0;
};

// Restarts its inner action each time it finishes. advance() always returns -1, so a step placed
// after it in a Sequence is not reached.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : m_inner(std::move(inner)) {}
    void setStacking(bool stacking) override { m_inner->setStacking(stacking); }
    void start(Node& node) override { m_inner->start(node); }
    Ticks advance(Node& node, Ticks dt) override
    {
        Ticks rest = m_inner->advance(node, dt);
        // One frame may hold several rounds: a body of 100 ticks given 250 finishes twice and
        // enters its third round with 50.
        while (rest >= 0) {
            m_inner->start(node);
            // A zero-length body would spin; it runs once per frame instead.
            if (m_inner->duration() == 0) break;
            rest = m_inner->advance(node, rest);
        }
        return -1;
    }
    Ticks duration() const override { return kForever; }

private:
    ActionPtr m_inner;
};

} // namespace

ActionPtr moveTo(double seconds, Vec2 target) { return std::make_unique<MoveTo>(seconds, target); }
// Returns a TimedAction rather than an ActionPtr, because easedBackInOut accepts nothing more
// general.
std::unique_ptr<TimedAction> moveToTimed(double seconds, Vec2 target) { return std::make_unique<MoveTo>(seconds, target); }
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps)
{
    return std::make_unique<JumpTo>(seconds, target, height, jumps);
}
ActionPtr scaleTo(double seconds, float scale) { return std::make_unique<ScaleTo>(seconds, scale, scale); }
ActionPtr scaleTo(double seconds, float sx, float sy) { return std::make_unique<ScaleTo>(seconds, sx, sy); }
ActionPtr rotateBy(double seconds, float degrees) { return std::make_unique<RotateBy>(seconds, degrees); }
ActionPtr fadeOut(double seconds) { return std::make_unique<FadeOut>(seconds); }
ActionPtr wait(double seconds) { return std::make_unique<Wait>(seconds); }
ActionPtr orbitFlip(const OrbitDef& def) { return std::make_unique<OrbitFlip>(def); }

// Pulls back before setting off and overshoots before settling: t = 0.25 gives about -0.1 and t =
// 0.75 about 1.1. The two halves meet at 0.5 when t is 0.5.
double easeBackInOut(double t)
{
    const double overshoot = 1.70158 * 1.525;
    t *= 2.0;
    if (t < 1.0) return (t * t * ((overshoot + 1.0) * t - overshoot)) / 2.0;
    t -= 2.0;
    return (t * t * ((overshoot + 1.0) * t + overshoot)) / 2.0 + 1.0;
}

std::unique_ptr<TimedAction> easedBackInOut(std::unique_ptr<TimedAction> inner)
{
    return std::make_unique<Eased>(std::move(inner));
}

ActionPtr sequence(std::vector<ActionPtr> steps) { return std::make_unique<Sequence>(std::move(steps)); }
ActionPtr together(std::vector<ActionPtr> actions) { return std::make_unique<Together>(std::move(actions)); }
ActionPtr repeatForever(ActionPtr action) { return std::make_unique<RepeatForever>(std::move(action)); }

} // namespace eng
