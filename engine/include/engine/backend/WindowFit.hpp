#pragma once
// Where the game's frame lands on a device (a window's drawable, a page's canvas), in
// pixels. The frame is the view of kFrameUnits
// (engine/backend/ViewPlacement.hpp) on every device; the device's size only changes how
// it is fitted: uniformly, centred, with room beside it for the wide paintings, or
// (when the player asked to fill the window) per axis.
#include "engine/core/Types.hpp"

namespace eng {

struct WindowFit {
    // Pixels per view unit, per axis, and the frame's top-left corner in pixels.
    float scaleX = 1, scaleY = 1;
    float left = 0, top = 0;
    Size view{1, 1};

    // The frame of `view` units in a drawable of `drawable` pixels.
    static WindowFit of(Size view, Size drawable, bool fill);

    // The frame's rectangle in pixels, y down: left, top, width, height.
    float width() const { return view.width * scaleX; }
    float height() const { return view.height * scaleY; }
    // A point in view units (y up) to pixels (y down), and back.
    Vec2 toPixels(Vec2 viewPoint) const;
    Vec2 toView(Vec2 pixel) const;
    bool containsPixel(Vec2 pixel) const;
};

} // namespace eng
