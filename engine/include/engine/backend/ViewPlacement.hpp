#pragma once
// Where the game's view goes on a real device, shared by the drawing backends.
//
// Every real backend (the desktop window, the web page) gives the game a view of
// kFrameUnits, the 4:3 frame, whatever the device: it maps units to device pixels
// itself, so the game's factors are 1 everywhere and every popup, stamp and label
// keeps its place relative to the frame. The headless runner alone takes a view of
// any size, to test the game's factor rules.
//
// Beside the frame, on screens wider than 4:3, only the full-width pictures show:
// each has a painting wider than its listed size in the pack ("wide/NAME", as high,
// the listed picture its middle part), drawn in place of the picture wherever the
// picture spans the frame's width. Everything else stays clipped to the frame.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Types.hpp"

namespace eng {

class AssetLibrary;

inline constexpr Size kFrameUnits{1024, 768};

// Past this enlargement of a picture's first raster, a backend draws its dense raster
// ("2x/NAME") where the pack has one. The runner prints it for the page, which fetches
// the dense packs only on screens past it.
inline constexpr float kDenseFromScale = 1.25f;

// The pack's folder of wide paintings.
inline constexpr std::string_view kWidePictureFolder = "wide";
std::string widePictureName(std::string_view picture);

// Whether the content rectangle [0, size] drawn through `toView` (view units) covers
// the frame's width [0, frameWidth], up to a couple of units short each side (the
// level's top bar sits a unit off centre), unturned and unmirrored.
bool spansFrameWidth(const Affine& toView, Size size, float frameWidth);

// The wide painting's content size and transform for a picture of `size` drawn
// through `toView`: `listedWidth` and `wideWidth` are the two files' widths (pixels of
// the first raster); as high, wider by their ratio, centred on the picture.
struct WidePlacement {
    Affine toView;
    Size size;
};
WidePlacement placeWide(const Affine& toView, Size size, float listedWidth, float wideWidth);

// What a picture drawn through `toView` is drawn from where it spans the frame's width
// and the pack has a wide painting as high as it: the painting, placed, and its raster's
// size. Nothing otherwise (or when the picture itself is missing).
struct WideDrawing {
    std::string picture;
    WidePlacement at;
    Size raster;
};
std::optional<WideDrawing> wideDrawingOf(AssetLibrary& assets, std::string_view picture, const Affine& toView,
                                         Size size, float frameWidth);

} // namespace eng
