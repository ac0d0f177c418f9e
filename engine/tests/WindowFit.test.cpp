// The frame's shape and where it lands: the view of 1024 x 768 units as large as any
// drawable holds it, centred on whole pixels; a touch maps back to the view point drawn
// there.
#include <gtest/gtest.h>

#include "engine/backend/ViewPlacement.hpp"
#include "engine/backend/WindowFit.hpp"

namespace {

struct FitCase {
    eng::Size drawable;
    float scale;     // pixels per unit
    float left, top; // where the frame lands
};

TEST(WindowFit, FrameOfViewUnitsCentredInAnyDrawable)
{
    const FitCase cases[] = {
        {{1024, 768}, 1, 0, 0},
        {{1920, 1080}, 1.40625f, 240, 0},
        {{2560, 1440}, 1.875f, 320, 0},
        {{2880, 1800}, 2.34375f, 240, 0},       // a HiDPI laptop, in pixels
        {{768, 1024}, 0.75f, 0, 224},           // portrait: bars above and below
        {{1366, 768}, 1, 171, 0},               // odd widths beside it stay on whole pixels
        {{2400, 1080}, 1.40625f, 480, 0},       // a 20:9 phone in landscape
    };
    for (const FitCase& c : cases) {
        const eng::WindowFit fit = eng::WindowFit::of(eng::kFrameUnits, c.drawable, false);
        EXPECT_FLOAT_EQ(fit.scaleX, c.scale) << c.drawable.width << "x" << c.drawable.height;
        EXPECT_FLOAT_EQ(fit.scaleY, c.scale) << c.drawable.width << "x" << c.drawable.height;
        EXPECT_FLOAT_EQ(fit.left, c.left) << c.drawable.width << "x" << c.drawable.height;
        EXPECT_FLOAT_EQ(fit.top, c.top) << c.drawable.width << "x" << c.drawable.height;
    }
}

TEST(WindowFit, RefitsUniformlyOrPerAxisAndTouchesMapBack)
{
    const eng::Size view{1024, 768};
    struct Refit {
        eng::Size drawable;
        bool fill;
        float scaleX, scaleY, left, top;
    };
    const Refit refits[] = {
        {{1600, 900}, false, 1.171875f, 1.171875f, 200, 0},
        {{2048, 2048}, false, 2, 2, 0, 256},
        {{2048, 768}, true, 2, 1, 0, 0},
        {{512, 384}, false, 0.5f, 0.5f, 0, 0},
    };
    for (const Refit& r : refits) {
        const eng::WindowFit fit = eng::WindowFit::of(view, r.drawable, r.fill);
        EXPECT_FLOAT_EQ(fit.scaleX, r.scaleX);
        EXPECT_FLOAT_EQ(fit.scaleY, r.scaleY);
        EXPECT_FLOAT_EQ(fit.left, r.left);
        EXPECT_FLOAT_EQ(fit.top, r.top);
        // The view's corners land on the frame's; a touch there maps back.
        const eng::Vec2 bottomLeft = fit.toPixels({0, 0});
        EXPECT_FLOAT_EQ(bottomLeft.x, r.left);
        EXPECT_FLOAT_EQ(bottomLeft.y, r.top + 768 * r.scaleY);
        for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{1024, 768}, eng::Vec2{350, 194}}) {
            const eng::Vec2 back = fit.toView(fit.toPixels(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        EXPECT_TRUE(fit.containsPixel(fit.toPixels({512, 384})));
        if (r.left > 0) {
            EXPECT_FALSE(fit.containsPixel({r.left - 1, r.drawable.height / 2}));
        }
    }
}

} // namespace
