#pragma once
// Which SDL renderer draws the window: the accelerated one where there is a GPU to
// accelerate it, SDL's software renderer where OpenGL itself would draw on the CPU
// (there it is as fast and needs far less memory), or the one the player asked for.
#include <SDL.h>

#include <string>

#include "engine/sdl/Desktop.hpp"

namespace eng {

struct ChosenRenderer {
    SDL_Renderer* renderer = nullptr; // null (and a diag) when none could be made
    bool software = false;
    std::string reason; // why it was chosen, for --measure
};

ChosenRenderer createRenderer(SDL_Window* window, RendererChoice choice, bool vsync);

} // namespace eng
