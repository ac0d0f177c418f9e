/*
 * Splits a scene transform into the rectangle, angle and flip that SDL can draw, and tests or cuts
 * such rectangles. The two outside tests share one helper and differ only in the bounds they pass.
 * Nothing is stored between calls, and skew in a transform is not carried over.
 */
#include "Placement.hpp"

#include <cmath>

namespace eng {
namespace {

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979323846f;

} // namespace

bool Placement::turned() const { return std::fmod(angle, 360.0) != 0 || flip != SDL_FLIP_NONE; }

std::optional<Placement> place(const Affine& toView, Size size, const WindowFit& fit)
{
    const float sx = std::hypot(toView.a, toView.b);
    if (sx == 0) return std::nullopt;
    // The determinant over the width scale, so a mirroring transform gives a negative height
    // scale.
    const float sy = (toView.a * toView.d - toView.b * toView.c) / sx;
    if (sy == 0) return std::nullopt;
    const Vec2 centre = fit.toPixels(toView.apply({size.width * 0.5f, size.height * 0.5f}));
    const float w = size.width * sx * fit.scaleX;
    const float h = size.height * std::fabs(sy) * fit.scaleY;
    Placement out;
    out.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    out.angle = -std::atan2(toView.b, toView.a) * kRadiansToDegrees;
    // Any mirror becomes a vertical flip plus a turn: a = -1, d = 1 gives sy = -1 and an angle of
    // -180.
    out.flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    return out;
}

namespace {

bool outsideBox(const Placement& placement, float left, float top, float width, float height)
{
    const bool turned = std::fmod(placement.angle, 360.0) != 0;
    const SDL_FRect& d = placement.dst;
    const float cx = d.x + d.w * 0.5f, cy = d.y + d.h * 0.5f;
    // A turned 30 x 40 box gets radius 25 whatever its angle, so no visible corner is missed.
    const float rx = turned ? std::hypot(d.w, d.h) * 0.5f : d.w * 0.5f;
    const float ry = turned ? rx : d.h * 0.5f;
    return cx + rx <= left || cy + ry <= top || cx - rx >= left + width || cy - ry >= top + height;
}

} // namespace

bool outsideFrame(const Placement& placement, const WindowFit& fit)
{
    return outsideBox(placement, fit.left, fit.top, fit.width(), fit.height());
}

bool outsideOutput(const Placement& placement, const SDL_Rect& output)
{
    return outsideBox(placement, static_cast<float>(output.x), static_cast<float>(output.y),
                      static_cast<float>(output.w), static_cast<float>(output.h));
}

SDL_FRect keptPart(const SDL_FRect& whole, int rasterW, int rasterH, const SDL_Rect& crop)
{
    const float fx = whole.w / static_cast<float>(rasterW);
    const float fy = whole.h / static_cast<float>(rasterH);
    // A 100-wide raster drawn 200 wide puts a crop at x 10, 50 wide, 20 pixels in and 100 wide.
    return {whole.x + crop.x * fx, whole.y + crop.y * fy, crop.w * fx, crop.h * fy};
}

} // namespace eng
