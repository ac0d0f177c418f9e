/*
 * Sorts fingers into single touches and two-finger gestures before the dispatcher sees them. A
 * lone finger is held back for kWindowMs: a second one landing within that time turns both into a
 * gesture, otherwise the first is delivered late as a touch. Events run poll() first, so the
 * window is judged by their time before they change anything. All times must come from one clock,
 * and a finger that stays still is delivered only once some call reaches poll().
 */
#include "engine/input/FingerGestures.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Two fingers closer than this give no zoom factor worth trusting.
constexpr float kLeastSpread = 1.0f;

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

FingerGestures::Finger* FingerGestures::find(long finger)
{
    for (Finger& f : m_fingers) {
        if (f.finger == finger) return &f;
    }
    return nullptr;
}

bool FingerGestures::isHolding() const
{
    return std::any_of(m_fingers.begin(), m_fingers.end(), [](const Finger& f) { return f.role == Role::Held; });
}

int FingerGestures::freeTouchId() const
{
    // Starts at 1 because PointerInput uses touch 0 for the mouse. The lowest free number is
    // taken: with 1 and 3 in use it is 2.
    int id = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.touch == id; })) ++id;
    return id;
}

void FingerGestures::deliverHeld(Finger& held)
{
    held.role = Role::Touch;
    // The touch begins where the finger landed, not where it is now; a move then catches up.
    m_touches.touchBegan(held.touch, held.start);
    if (!(held.at == held.start)) m_touches.touchMoved(held.touch, held.at);
}

void FingerGestures::poll(double ms)
{
    // A second finger at exactly kWindowMs still makes a gesture. One start time is enough, since
    // a finger is held only when no other is down.
    if (ms - m_heldSince <= kWindowMs) return;
    for (Finger& f : m_fingers) {
        if (f.role == Role::Held) deliverHeld(f);
    }
}

void FingerGestures::down(long finger, Vec2 at, double ms)
{
    poll(ms);
    if (find(finger)) up(finger, at, ms); // a lost lift: end the old one first
    Finger added{.finger = finger, .touch = freeTouchId(), .role = Role::Held, .start = at, .at = at};
    const bool busy = std::any_of(m_fingers.begin(), m_fingers.end(),
                                  [](const Finger& f) { return f.role == Role::Gesture || f.role == Role::Ignored; });
    auto held = std::find_if(m_fingers.begin(), m_fingers.end(), [](const Finger& f) { return f.role == Role::Held; });
    if (busy) {
        // While a gesture runs, or its leftovers are still down, a new finger is left out until it
        // lifts.
        added.role = Role::Ignored;
    } else if (held != m_fingers.end()) {
        // Within the window: the two make a gesture and neither is a touch.
        held->role = Role::Gesture;
        added.role = Role::Gesture;
        m_centre = (held->at + at) * 0.5f;
        m_spread = distance(held->at, at);
    } else if (!m_fingers.empty()) {
        // An earlier finger is already a touch, so no gesture can form and this one begins without
        // waiting.
        added.role = Role::Touch;
        m_fingers.push_back(added);
        m_touches.touchBegan(added.touch, at);
        return;
    } else {
        m_heldSince = ms;
    }
    m_fingers.push_back(added);
}

void FingerGestures::followGesture()
{
    const Finger* pair[2] = {nullptr, nullptr};
    int n = 0;
    for (const Finger& f : m_fingers) {
        if (f.role == Role::Gesture && n < 2) pair[n++] = &f;
    }
    if (n < 2) return;
    const Vec2 centre = (pair[0]->at + pair[1]->at) * 0.5f;
    const float spread = distance(pair[0]->at, pair[1]->at);
    const Vec2 delta = centre - m_centre;
    // The pan carries the centre to its new place first, so the zoom can use the new centre as its
    // focus.
    if (delta.x != 0 || delta.y != 0) m_touches.panBy(delta);
    // Fingers going from 100 to 150 apart zoom by 1.5.
    if (m_spread >= kLeastSpread && spread >= kLeastSpread && spread != m_spread) {
        m_touches.zoomBy(centre, spread / m_spread);
    }
    m_centre = centre;
    // A pinch below kLeastSpread keeps the last usable spread as the base: 10, then 0.5, then 20
    // gives one zoom by 2 and no huge factor.
    if (spread >= kLeastSpread) m_spread = spread;
}

void FingerGestures::moved(long finger, Vec2 at, double ms)
{
    poll(ms);
    Finger* f = find(finger);
    if (!f) return;
    f->at = at;
    switch (f->role) {
    case Role::Held:
    case Role::Ignored: break;
    case Role::Touch: m_touches.touchMoved(f->touch, at); break;
    case Role::Gesture: followGesture(); break;
    }
}

void FingerGestures::up(long finger, Vec2 at, double ms)
{
    poll(ms);
    Finger* f = find(finger);
    if (!f) return;
    // A copy, because erasing from m_fingers leaves f pointing at another finger or past the end.
    const Finger lifted = *f;
    m_fingers.erase(m_fingers.begin() + (f - m_fingers.data()));
    switch (lifted.role) {
    case Role::Held:
        // Lifted within the window: nothing was sent yet, so the whole tap goes out now.
        m_touches.touchBegan(lifted.touch, lifted.start);
        if (!(at == lifted.start)) m_touches.touchMoved(lifted.touch, at);
        m_touches.touchEnded(lifted.touch, at);
        break;
    case Role::Touch: m_touches.touchEnded(lifted.touch, at); break;
    case Role::Gesture:
        // The gesture is over; the fingers still down start nothing until they lift.
        for (Finger& other : m_fingers) other.role = Role::Ignored;
        break;
    case Role::Ignored: break;
    }
}

void FingerGestures::cancel(long finger, Vec2 at, double ms)
{
    poll(ms);
    Finger* f = find(finger);
    // A finger still held was never announced, so it is forgotten silently; one in another role
    // ends as if lifted.
    if (f && f->role == Role::Held) {
        m_fingers.erase(m_fingers.begin() + (f - m_fingers.data()));
        return;
    }
    up(finger, at, ms);
}

} // namespace eng
