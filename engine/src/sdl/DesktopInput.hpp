#pragma once
// The mouse and the fingers on the window, as the game's touches and gestures: the
// left button is touch 0 and fingers count from 1; the wheel zooms about the pointer
// and a drag with the right or middle button pans. Two fingers that land together are
// a gesture (FingerGestures), which holds a finger back for up to 80 ms; the mouse is
// never held back. Points go through the window's fit to view units; a press beside the
// frame (where only the wide paintings are) is no touch of the game.
#include <SDL.h>

#include "engine/backend/WindowFit.hpp"
#include "engine/input/FingerGestures.hpp"
#include "engine/input/Touch.hpp"

namespace eng {

class DesktopInput {
public:
    // How much one notch of the wheel zooms.
    static constexpr float kWheelStep = 1.15f;

    explicit DesktopInput(TouchDispatcher& touches) : m_touches(touches), m_fingers(touches) {}

    // Where the window's points land: its size in screen units, its drawable in
    // pixels (HiDPI), and the frame's fit in that drawable.
    struct Surface {
        SDL_Window* window;
        Size drawable;
        const WindowFit& fit;
    };
    // Hands a mouse or finger event to the game; other events are left alone.
    void handle(const SDL_Event& event, const Surface& surface);
    // Delivers a finger held back for a gesture once its time is up; every turn of the loop.
    void poll();

private:
    void wheel(const SDL_MouseWheelEvent& e, const Surface& surface);
    void finger(const SDL_TouchFingerEvent& e, const Surface& surface);

    TouchDispatcher& m_touches;
    FingerGestures m_fingers;
    bool m_mouseDown = false;
    bool m_panning = false;
    Vec2 m_panFrom;
};

} // namespace eng
