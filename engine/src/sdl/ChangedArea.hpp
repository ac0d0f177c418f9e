#pragma once
// The parts of a frame to draw again when only some of its copies changed: the
// rectangles that the changed copies covered, before and now, each grown until none
// of the `whole` copies crosses its edge (copies that could look different drawn cut,
// such as scaled ones), then merged where they overlap. Everything is clipped to the
// frame.
#include <SDL.h>

#include <vector>

namespace eng {

// The rectangles, or false when they are too many or cover more than `mostShare`
// of the frame (then drawing it whole is as cheap).
bool changedArea(const std::vector<SDL_Rect>& changed, const std::vector<SDL_Rect>& whole, const SDL_Rect& frame,
                 double mostShare, std::vector<SDL_Rect>* out);

} // namespace eng
