/*
 * Fits the view into a drawable, either stretched to fill it or at one scale with bars, and
 * converts points between y-up view units and y-down pixels.
 */
#include "engine/backend/WindowFit.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

WindowFit WindowFit::of(Size view, Size drawable, bool fill)
{
    WindowFit fit;
    // At least 1, so no scale divides by zero.
    fit.view = {std::max(1.0f, view.width), std::max(1.0f, view.height)};
    const float dw = std::max(1.0f, drawable.width);
    const float dh = std::max(1.0f, drawable.height);
    fit.scaleX = dw / fit.view.width;
    fit.scaleY = dh / fit.view.height;
    // A view of 800 by 600 in 1920 by 1080 takes 1.8, the smaller scale, leaving 240 pixels at the
    // left.
    if (!fill) fit.scaleX = fit.scaleY = std::min(fit.scaleX, fit.scaleY);
    // Bars on whole pixels, so the frame's edges stay sharp.
    fit.left = std::floor((dw - fit.width()) / 2);
    fit.top = std::floor((dh - fit.height()) / 2);
    return fit;
}

Vec2 WindowFit::toPixels(Vec2 p) const { return {left + p.x * scaleX, top + (view.height - p.y) * scaleY}; }

Vec2 WindowFit::toView(Vec2 pixel) const
{
    return {(pixel.x - left) / scaleX, view.height - (pixel.y - top) / scaleY};
}

bool WindowFit::containsPixel(Vec2 pixel) const
{
    return pixel.x >= left && pixel.y >= top && pixel.x < left + width() && pixel.y < top + height();
}

} // namespace eng
