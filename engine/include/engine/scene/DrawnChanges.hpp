#pragma once
// One count for the whole process that moves with every change to what a scene
// draws: a node's place, size, turn, opacity, visibility, picture or text, its order
// among its siblings, a child added, a node gone, a zoom moved, a scene run or
// replaced, a fade's progress, particles alive. A backend that finds the count where
// it was at its last frame knows that the frame would be drawn the same, without
// walking the scene. A change anywhere moves it, also in a scene not shown: at worst
// a frame is looked at for nothing.
#include <cstdint>

namespace eng {

std::uint64_t drawnChanges();
// What changes what is drawn says so here; the scene's own setters do already.
void noteDrawnChange();

} // namespace eng
