#pragma once
// The mouse and the fingers on the window, handed to the engine's pointer state
// machine (PointerInput: touches, the wheel's zoom, the right or middle button's pan,
// two fingers' gestures) through the window's fit in view units, HiDPI included.
#include <SDL.h>

#include "engine/backend/WindowFit.hpp"
#include "engine/input/PointerInput.hpp"

namespace eng {

class DesktopInput {
public:
    // How much one notch of the wheel zooms.
    static constexpr float kWheelStep = 1.15f;

    DesktopInput(Director& director, TouchDispatcher& touches) : m_pointer(director, touches) {}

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

    PointerInput m_pointer;
};

} // namespace eng
