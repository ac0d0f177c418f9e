#pragma once
// Fingers on a touch screen, as the game's touches and gestures. The first finger is
// held back for up to kWindowMs: a second finger that lands within that time makes the
// two a gesture (moving apart or together zooms about the point between them, moving
// together pans) and neither of them a touch. Otherwise the held finger becomes a touch
// with what it did meanwhile (a quick tap is delivered whole when it lifts). A finger
// that lands while another is a touch is a touch at once; a finger of a gesture, or one
// that lands during it, starts nothing until it lifts.
//
// Only the backends of touch screens use it: mouse clicks and the runner's taps are
// never held back.
#include <vector>

#include "engine/core/Types.hpp"
#include "engine/input/Touch.hpp"

namespace eng {

class FingerGestures {
public:
    static constexpr double kWindowMs = 80;

    explicit FingerGestures(TouchDispatcher& touches) : m_touches(touches) {}

    // `finger` is the backend's own id, `at` view units, `ms` a steady clock in
    // milliseconds. Touches get the lowest free id from 1 (0 is the mouse's).
    void down(long finger, Vec2 at, double ms);
    void moved(long finger, Vec2 at, double ms);
    void up(long finger, Vec2 at, double ms);
    // A finger the system took away: a held one starts nothing, a touch ends at `at`.
    void cancel(long finger, Vec2 at, double ms);
    // Delivers a held finger once its window has passed; call it every turn of the loop.
    void poll(double ms);

    bool isHolding() const;

private:
    enum class Role { Held, Touch, Gesture, Ignored };
    struct Finger {
        long finger = 0;
        int touch = 0;
        Role role = Role::Held;
        Vec2 start;
        Vec2 at;
    };

    Finger* find(long finger);
    int freeTouchId() const;
    void deliverHeld(Finger& held);
    void followGesture();

    TouchDispatcher& m_touches;
    std::vector<Finger> m_fingers;
    double m_heldSince = 0;
    Vec2 m_centre;
    float m_spread = 0;
};

} // namespace eng
