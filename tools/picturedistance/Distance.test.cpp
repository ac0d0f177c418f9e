#include "Distance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using visibility::Image;
using visibility::Rgba;

Image make(int w, int h, const std::function<Rgba(int, int)>& pixel) {
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.pixels.push_back(pixel(x, y));
    return image;
}

// A painted-looking picture: a gradient with a little grain, opaque on the left half and
// transparent on the right.
Rgba painted(int x, int y) {
    const auto grain = std::uint8_t((x * 7 + y * 13) % 5);
    return {std::uint8_t(40 + x), std::uint8_t(30 + y), std::uint8_t(90 + grain), std::uint8_t(x < 16 ? 255 : 0)};
}

TEST(PictureDistance, WhatAPlayerSeesCountsAndNothingElse) {
    const Image reference = make(32, 24, painted);
    struct Case {
        const char* what;
        std::function<Rgba(int, int)> pixel;
        double psnr;  // expected, or negative: below 99
    };
    const Case cases[] = {
        {"identical", painted, 99},
        {"another colour under transparent pixels", [](int x, int y) {
             Rgba p = painted(x, y);
             if (p.a == 0) p.r = 255, p.g = 0;
             return p;
         }, 99},
        // Every opaque pixel 6 levels brighter in each channel: half the pixels off by 6,
        // over either background.
        {"opaque pixels brighter", [](int x, int y) {
             Rgba p = painted(x, y);
             if (p.a == 255) p.r += 6, p.g += 6, p.b += 6;
             return p;
         }, 20 * std::log10(255.0 / 6) + 10 * std::log10(2.0)},
        {"a transparent half made half opaque", [](int x, int y) {
             Rgba p = painted(x, y);
             if (p.a == 0) p.a = 128;
             return p;
         }, -1},
    };
    for (const auto& c : cases) {
        const auto d = picturedistance::distance(reference, make(32, 24, c.pixel));
        ASSERT_TRUE(d) << c.what;
        if (c.psnr > 0) {
            EXPECT_NEAR(d->psnrDb, c.psnr, 0.01) << c.what;
        } else {
            EXPECT_LT(d->psnrDb, 20) << c.what;
            EXPECT_LT(d->ssimDb, 13) << c.what;
        }
        if (c.psnr == 99) {
            EXPECT_EQ(d->ssimDb, 99) << c.what;
        }
    }
}

TEST(PictureDistance, GrainLostLowersSimilarityMoreThanABrighterPicture) {
    // SSIM judges structure: the same picture a little brighter stays close, the grain
    // smoothed away does not, though its squared error is the smaller.
    const auto grainy = [](int x, int y) { return Rgba{std::uint8_t(100 + ((x + y) % 2) * 30), 100, 100, 255}; };
    const Image reference = make(32, 32, grainy);
    const auto brighter = picturedistance::distance(reference, make(32, 32, [&](int x, int y) {
        Rgba p = grainy(x, y);
        p.r += 16, p.g += 16, p.b += 16;
        return p;
    }));
    const auto smooth = picturedistance::distance(reference, make(32, 32, [](int, int) { return Rgba{115, 100, 100, 255}; }));
    ASSERT_TRUE(brighter && smooth);
    EXPECT_GT(smooth->psnrDb, brighter->psnrDb);
    EXPECT_LT(smooth->ssimDb, 13);
    EXPECT_GT(brighter->ssimDb, smooth->ssimDb + 3);
}

TEST(PictureDistance, SizesMustMatch) {
    EXPECT_FALSE(picturedistance::distance(make(4, 4, painted), make(4, 5, painted)));
}

} // namespace
