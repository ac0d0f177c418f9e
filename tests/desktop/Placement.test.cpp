// Where a node's box lands in the window: through a letterboxed and a stretched fit,
// moved, scaled, turned and flipped; the placed corners map back to the box's corners
// in view units; boxes off the frame are culled, one touching it from inside is not.
#include <gtest/gtest.h>

#include <cmath>

#include "Placement.hpp"

namespace {

// 1024 x 768 view units in a 1920 x 1080 drawable.
const eng::WindowFit kLetterbox = eng::WindowFit::of({1024, 768}, {1920, 1080}, false); // 1.40625, bars of 240
const eng::WindowFit kStretch = eng::WindowFit::of({1024, 768}, {1920, 1080}, true);    // 1.875 x 1.40625

constexpr float kQuarterTurn = 1.5707963f;

struct PlaceCase {
    const char* name;
    const eng::WindowFit& fit;
    eng::Affine toView;
    eng::Size size;
    SDL_FRect dst; // pixels, y down
    double angle;  // degrees, clockwise on screen
    SDL_RendererFlip flip;
};

TEST(Placement, BoxesLandWhereTheFitPutsThemAndMapBack)
{
    const eng::Affine moved{2, 0, 0, 2, 512, 384};
    const eng::Affine turned{std::cos(kQuarterTurn), std::sin(kQuarterTurn), -std::sin(kQuarterTurn),
                             std::cos(kQuarterTurn), 512, 384};
    const PlaceCase cases[] = {
        {"letterbox, at the origin", kLetterbox, {}, {100, 50}, {240, 1009.6875f, 140.625f, 70.3125f}, 0, SDL_FLIP_NONE},
        {"letterbox, moved and doubled", kLetterbox, moved, {100, 50}, {960, 399.375f, 281.25f, 140.625f}, 0,
         SDL_FLIP_NONE},
        {"letterbox, a quarter turn to the left", kLetterbox, turned, {100, 50},
         {854.53125f, 434.53125f, 140.625f, 70.3125f}, -90, SDL_FLIP_NONE},
        {"letterbox, upside down", kLetterbox, {1, 0, 0, -1, 100, 100}, {100, 50},
         {380.625f, 939.375f, 140.625f, 70.3125f}, 0, SDL_FLIP_VERTICAL},
        {"stretch, at the origin", kStretch, {}, {100, 50}, {0, 1009.6875f, 187.5f, 70.3125f}, 0, SDL_FLIP_NONE},
        {"stretch, moved and doubled", kStretch, moved, {100, 50}, {960, 399.375f, 375, 140.625f}, 0, SDL_FLIP_NONE},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<eng::Placement> placed = eng::place(c.toView, c.size, c.fit);
        ASSERT_TRUE(placed);
        EXPECT_NEAR(placed->dst.x, c.dst.x, 1e-3);
        EXPECT_NEAR(placed->dst.y, c.dst.y, 1e-3);
        EXPECT_NEAR(placed->dst.w, c.dst.w, 1e-3);
        EXPECT_NEAR(placed->dst.h, c.dst.h, 1e-3);
        EXPECT_NEAR(placed->angle, c.angle, 1e-3);
        EXPECT_EQ(placed->flip, c.flip);
        EXPECT_EQ(placed->turned(), c.angle != 0 || c.flip != SDL_FLIP_NONE);
        if (placed->turned()) continue;
        // Pixels back to units: the rectangle's corners are the box's corners.
        const eng::Vec2 topLeft = c.fit.toView({placed->dst.x, placed->dst.y});
        const eng::Vec2 bottomRight = c.fit.toView({placed->dst.x + placed->dst.w, placed->dst.y + placed->dst.h});
        const bool flipped = c.flip == SDL_FLIP_VERTICAL;
        const eng::Vec2 top = c.toView.apply({0, flipped ? 0 : c.size.height});
        const eng::Vec2 bottom = c.toView.apply({c.size.width, flipped ? c.size.height : 0});
        EXPECT_NEAR(topLeft.x, top.x, 1e-3);
        EXPECT_NEAR(topLeft.y, top.y, 1e-3);
        EXPECT_NEAR(bottomRight.x, bottom.x, 1e-3);
        EXPECT_NEAR(bottomRight.y, bottom.y, 1e-3);
    }
    // A box squashed flat has no placement.
    EXPECT_FALSE(eng::place({0, 0, 0, 1, 10, 10}, {100, 50}, kLetterbox));
    EXPECT_FALSE(eng::place({1, 0, 2, 0, 10, 10}, {100, 50}, kLetterbox));
}

TEST(Placement, OnlyBoxesWhollyOffTheFrameAreCulled)
{
    struct CullCase {
        const char* name;
        eng::Affine toView;
        bool outside;
    };
    const eng::Size box{100, 100};
    const CullCase cases[] = {
        {"on the left bar", {1, 0, 0, 1, -200, 300}, true},
        {"its right edge on the frame's left edge", {1, 0, 0, 1, -100, 300}, true},
        {"one unit into the frame", {1, 0, 0, 1, -99, 300}, false},
        {"above the frame", {1, 0, 0, 1, 300, 800}, true},
        // Turned by 45 degrees, judged by the circle it turns in, which reaches in.
        {"turned, its circle reaching in", {0.7071068f, 0.7071068f, -0.7071068f, 0.7071068f, -20, 300}, false},
    };
    for (const CullCase& c : cases) {
        const std::optional<eng::Placement> placed = eng::place(c.toView, box, kLetterbox);
        ASSERT_TRUE(placed) << c.name;
        EXPECT_EQ(eng::outsideFrame(*placed, kLetterbox), c.outside) << c.name;
    }
}

// A raster trimmed of its transparent borders keeps its place in the whole picture.
TEST(Placement, KeptPartScalesTheCropIntoTheWhole)
{
    const SDL_FRect part = eng::keptPart({10, 20, 200, 100}, 400, 200, {100, 50, 200, 100});
    EXPECT_FLOAT_EQ(part.x, 60);
    EXPECT_FLOAT_EQ(part.y, 45);
    EXPECT_FLOAT_EQ(part.w, 100);
    EXPECT_FLOAT_EQ(part.h, 50);
}

} // namespace
