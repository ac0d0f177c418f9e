#pragma once
// The mouse and the fingers on the window, as the game's touches: the mouse is touch
// 0 and fingers count from 1. Points go through the window's fit to view units; a
// press on the black bars is no touch of the game.
#include <SDL.h>

#include <map>

#include "engine/WindowFit.hpp"
#include "engine/Touch.hpp"

namespace eng {

class DesktopInput {
public:
    explicit DesktopInput(TouchDispatcher& touches) : m_touches(touches) {}

    // Where the window's points land: its size in screen units, its drawable in
    // pixels (HiDPI), and the frame's fit in that drawable.
    struct Surface {
        SDL_Window* window;
        Size drawable;
        const WindowFit& fit;
    };
    // Hands a mouse or finger event to the game; other events are left alone.
    void handle(const SDL_Event& event, const Surface& surface);

private:
    int fingerId(SDL_FingerID finger);

    TouchDispatcher& m_touches;
    bool m_mouseDown = false;
    std::map<SDL_FingerID, int> m_fingers;
};

} // namespace eng
