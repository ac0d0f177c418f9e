#pragma once
// How fairly a hidden object can be seen and tapped where it lies: how much of it is
// on the screen, how much of it the scene's decoration leaves uncovered, how much of
// it lies where a tap counts and nothing of the HUD hides it, and how far its
// luminance stands apart from the ring of scene around it.
#include "Image.hpp"

namespace visibility {

// Where a picture is drawn on the screen, in screen pixels with y down.
struct Placement {
    double centreX = 0;
    double centreY = 0;
    double scale = 1;
};

struct ObjectReport {
    long opaque = 0;          // the picture's pixels with alpha of at least one half
    double onScreen = 0;      // share of them that land on the screen, 0..1
    double uncovered = 0;     // share of them on the screen and not under the cover
    double tappable = 0;      // share of them on the screen and not blocked (see measure)
    double objectLuminance = 0;
    double ringLuminance = 0;
    double contrast = 1;      // (lighter + 0.05) / (darker + 0.05), 1 to 21
};

inline constexpr int kRingInner = 2; // the ring skips the object's anti-aliased rim...
inline constexpr int kRingOuter = 8; // ...and reaches this far into the scene, in pixels

// `screen` is the drawn frame with the object in it; `cover` (same size, may be null)
// is what is drawn over the object, whose opaque pixels hide it; `blocked` (same size,
// may be null) is opaque where a tap on the object does not count or cannot be aimed.
ObjectReport measure(const Image& picture, Placement at, const Image& screen, const Image* cover,
                     const Image* blocked = nullptr);

// Marks the opaque pixels of `picture`, drawn at `at`, as opaque in `mask`.
void stamp(Image& mask, const Image& picture, Placement at);

// (lighter + 0.05) / (darker + 0.05) of two relative luminances.
double contrastRatio(double a, double b);

} // namespace visibility
