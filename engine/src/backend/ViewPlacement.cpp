/*
 * Decides whether a wide painting can stand in for a picture that spans the frame, and where it
 * then goes. wideDrawingOf makes the checks, and placeWide widens the picture evenly to both
 * sides.
 */
#include "engine/backend/ViewPlacement.hpp"

#include <cmath>

#include "engine/assets/Assets.hpp"

namespace eng {
namespace {

// How far short of the frame's edges a full-width picture may stop, in view units.
constexpr float kSpanSlack = 2;

} // namespace

std::string widePictureName(std::string_view picture)
{
    return std::string(kWidePictureFolder) + "/" + std::string(picture);
}

bool spansFrameWidth(const Affine& toView, Size size, float frameWidth)
{
    // Unturned and upright: only then does a wide painting continue the picture.
    if (toView.b != 0 || toView.c != 0 || toView.a <= 0 || toView.d <= 0) return false;
    const float left = toView.tx;
    const float right = toView.tx + toView.a * size.width;
    return left <= kSpanSlack && right >= frameWidth - kSpanSlack;
}

WidePlacement placeWide(const Affine& toView, Size size, float listedWidth, float wideWidth)
{
    if (listedWidth <= 0 || wideWidth <= listedWidth) return {toView, size};
    // A picture drawn 500 wide, listed as 1000 with a painting of 1500, becomes 750 wide and moves
    // 125 to the left. The shift is applied before toView, so it is in the picture's own units and
    // scales along with it.
    const float width = size.width * wideWidth / listedWidth;
    const Affine shift{1, 0, 0, 1, -(width - size.width) * 0.5f, 0};
    return {toView * shift, {width, size.height}};
}

std::optional<WideDrawing> wideDrawingOf(AssetLibrary& assets, std::string_view picture, const Affine& toView,
                                         Size size, float frameWidth)
{
    if (!spansFrameWidth(toView, size, frameWidth)) return std::nullopt;
    std::string painted = widePictureName(picture);
    const PictureInfo listed = assets.picture(picture);
    const std::optional<Size> wide = assets.listedSize(painted);
    // The heights must match because placeWide stretches the width alone.
    if (listed.placeholder || !wide || wide->height != listed.size.height) return std::nullopt;
    return WideDrawing{std::move(painted), placeWide(toView, size, listed.size.width, wide->width), *wide};
}

} // namespace eng
