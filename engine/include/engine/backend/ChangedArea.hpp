#pragma once
// The parts of a frame to draw again when only some of what it draws changed, for the
// backends that keep their last frame (the desktop's window surface, the page's canvas):
// the rectangles that the changed drawings covered, before and now, each grown until
// none of the `whole` drawings crosses its edge (drawings that could look different
// drawn cut, such as scaled copies on the desktop), then merged where they overlap.
// Everything is clipped to the frame. Pixels, y down.
#include <cstddef>
#include <vector>

namespace eng {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// More rectangles than this are drawn as one whole frame.
constexpr size_t kMostChangedRectangles = 16;

// The rectangles, or false when they are more than kMostChangedRectangles or cover
// more than `mostShare` of the frame (then drawing it whole is as cheap).
bool changedArea(const std::vector<PixelRect>& changed, const std::vector<PixelRect>& whole, const PixelRect& frame,
                 double mostShare, std::vector<PixelRect>* out);

} // namespace eng
