#pragma once
// The engine's changed area (engine/backend/ChangedArea.hpp) in SDL's rectangles.
#include <SDL.h>

#include <vector>

namespace eng {

bool changedArea(const std::vector<SDL_Rect>& changed, const std::vector<SDL_Rect>& whole, const SDL_Rect& frame,
                 double mostShare, std::vector<SDL_Rect>* out);

} // namespace eng
