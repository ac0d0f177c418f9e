#include "Visibility.hpp"

#include <gtest/gtest.h>

namespace visibility {
namespace {

Image filled(int width, int height, Rgba colour)
{
    Image image{width, height, {}};
    image.pixels.assign(size_t(width) * size_t(height), colour);
    return image;
}

// A 10 x 10 opaque square with a transparent margin of 5 around it.
Image square(Rgba colour)
{
    Image picture = filled(20, 20, {0, 0, 0, 0});
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) picture.at(x, y) = colour;
    return picture;
}

// The screen as drawn: the background with the square pasted at its placement.
Image drawn(const Image& background, const Image& picture, Placement at)
{
    Image screen = background;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const int i = int((x + 0.5 - (at.centreX - picture.width * at.scale / 2)) / at.scale);
            const int j = int((y + 0.5 - (at.centreY - picture.height * at.scale / 2)) / at.scale);
            // Only fully opaque pixels are pasted, so the margin lets the background through and
            // can count as ring.
            if (picture.contains(i, j) && picture.at(i, j).a == 255) screen.at(x, y) = picture.at(i, j);
        }
    }
    return screen;
}

constexpr Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{128, 128, 128, 255};

// The opaque square is 100 pixels, so each share is a count out of 100. Centred at x = 0, its
// columns run from -5 to 4 and half are lost. Doubled at the corner (100, 100), 5 of 10 columns
// and 5 of 10 rows remain, a quarter.
TEST(Visibility, SharesAndContrastOfAnObjectWhereItLies)
{
    struct Case {
        const char* what;
        Placement at;
        Rgba object, scene;
        bool coverLeftHalf;
        double onScreen, uncovered, contrast;
    } const cases[] = {
        {"whole, white on black", {50, 50, 1}, kWhite, kBlack, false, 1.0, 1.0, 21.0},
        {"half over the left edge", {0, 50, 1}, kWhite, kBlack, false, 0.5, 0.5, 21.0},
        {"a quarter in the bottom right corner, doubled", {100, 100, 2}, kWhite, kBlack, false, 0.25, 0.25, 21.0},
        {"grey on grey", {50, 50, 1}, kGrey, kGrey, false, 1.0, 1.0, 1.0},
        {"whole, its left half under the cover", {50, 50, 1}, kWhite, kBlack, true, 1.0, 0.5, 21.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image picture = square(c.object);
        const Image screen = drawn(filled(100, 100, c.scene), picture, c.at);
        // Fully transparent unless the case asks for the left half, so a cover that is present but
        // clear must hide nothing. The half ends at column 49 and takes 5 of the square's columns
        // 45 to 54.
        Image cover = filled(100, 100, {0, 0, 0, 0});
        if (c.coverLeftHalf)
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 50; ++x) cover.at(x, y) = kBlack;
        const ObjectReport r = measure(picture, c.at, screen, &cover);
        EXPECT_EQ(r.opaque, 100);
        EXPECT_NEAR(r.onScreen, c.onScreen, 1e-9);
        EXPECT_NEAR(r.uncovered, c.uncovered, 1e-9);
        EXPECT_NEAR(r.contrast, c.contrast, 1e-6);
    }
}

TEST(Visibility, RingIsTheSceneAroundTheObjectNotFurther)
{
    // A white square on black, ringed by grey up to 8 pixels out and white beyond:
    // the ring reads grey, so the far white does not lower the contrast.
    const Image picture = square(kBlack);
    Image background = filled(100, 100, kWhite);
    // The grey spans 37 to 62 on both axes, exactly 8 pixels beyond the black square at 45 to 54.
    // A ring reaching one pixel further would take in white and raise its mean.
    for (int y = 45 - kRingOuter; y < 55 + kRingOuter; ++y)
        for (int x = 45 - kRingOuter; x < 55 + kRingOuter; ++x) background.at(x, y) = kGrey;
    const Placement at{50, 50, 1};
    const ObjectReport r = measure(picture, at, drawn(background, picture, at), nullptr);
    EXPECT_NEAR(r.ringLuminance, luminance(kGrey), 1e-9);
    EXPECT_NEAR(r.contrast, contrastRatio(0, luminance(kGrey)), 1e-6);
}

// Taps count where the blocked mask is clear; the mask is made by stamping pictures'
// opaque pixels, at their scale, as the HUD is drawn.
TEST(Visibility, TappableShareLeavesOutWhatTheBlockedMaskHolds)
{
    const Image picture = square(kWhite);
    const Image screen = drawn(filled(100, 100, kBlack), picture, {50, 50, 1});
    struct Case {
        const char* what;
        Placement stampAt; // a doubled square stamped onto the mask, or none when the scale is 0
        int blockedRowsFromTop;
        double tappable;
    } const cases[] = {
        {"nothing blocked", {0, 0, 0}, 0, 1.0},
        {"rows above the object's middle blocked", {0, 0, 0}, 50, 0.5},
        {"the top three rows of the object blocked", {0, 0, 0}, 48, 0.7},
        // The doubled square covers x 40..59 and y 50..69: the object's rows 50 to 54, half of them.
        {"a stamped doubled square over its bottom rows", {50, 60, 2}, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image blocked = filled(100, 100, {0, 0, 0, 0});
        for (int y = 0; y < c.blockedRowsFromTop; ++y)
            for (int x = 0; x < 100; ++x) blocked.at(x, y) = kBlack;
        if (c.stampAt.scale > 0) stamp(blocked, square(kWhite), c.stampAt);
        const ObjectReport r = measure(picture, {50, 50, 1}, screen, nullptr, &blocked);
        EXPECT_NEAR(r.uncovered, 1.0, 1e-9);
        EXPECT_NEAR(r.tappable, c.tappable, 1e-9);
    }
}

// Guards the early return before the shares are divided by the opaque count, which is zero here.
TEST(Visibility, AnEmptyPictureIsNeverVisible)
{
    const Image picture = filled(20, 20, {0, 0, 0, 0});
    const ObjectReport r = measure(picture, {50, 50, 1}, filled(100, 100, kBlack), nullptr);
    EXPECT_EQ(r.opaque, 0);
    EXPECT_EQ(r.onScreen, 0);
    EXPECT_EQ(r.contrast, 1);
}

} // namespace
} // namespace visibility
