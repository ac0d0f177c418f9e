// The parts of a frame drawn again: grown over the copies they cut, merged where
// they overlap, clipped to the frame, and refused when drawing it whole is as cheap.
#include "ChangedArea.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(ChangedArea, GrowsMergesAndClips)
{
    const SDL_Rect frame{100, 0, 400, 300};
    struct Case {
        const char* what;
        std::vector<SDL_Rect> changed, drawn, expected;
    };
    const Case cases[] = {
        {"apart stay apart", {{110, 10, 10, 10}, {300, 200, 20, 20}}, {}, {{110, 10, 10, 10}, {300, 200, 20, 20}}},
        {"overlapping merge", {{110, 10, 20, 20}, {120, 20, 20, 20}}, {}, {{110, 10, 30, 30}}},
        {"a copy it cuts is taken whole", {{110, 10, 10, 10}}, {{115, 15, 50, 5}}, {{110, 10, 55, 10}}},
        {"growing reaches a further copy",
         {{110, 10, 10, 10}},
         {{115, 15, 50, 5}, {160, 18, 10, 40}, {300, 250, 5, 5}},
         {{110, 10, 60, 48}}},
        {"growth joins two rectangles", {{110, 10, 10, 10}, {200, 10, 10, 10}}, {{115, 12, 90, 2}}, {{110, 10, 100, 10}}},
        {"clipped to the frame", {{90, -5, 20, 20}}, {{95, 0, 30, 5}}, {{100, 0, 25, 15}}},
        {"outside the frame: nothing", {{0, 0, 50, 50}}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<SDL_Rect> out;
        ASSERT_TRUE(eng::changedArea(c.changed, c.drawn, frame, 0.5, &out)) << c.what;
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (const SDL_Rect& e : c.expected) {
            bool found = false;
            for (const SDL_Rect& o : out) found = found || same(o, e);
            EXPECT_TRUE(found) << c.what << ": no " << e.x << "," << e.y << " " << e.w << "x" << e.h;
        }
    }
}

TEST(ChangedArea, RefusesWhenDrawingWholeIsAsCheap)
{
    const SDL_Rect frame{0, 0, 100, 100};
    std::vector<SDL_Rect> out;
    // Over half the frame, directly or by growing over a large copy.
    EXPECT_FALSE(eng::changedArea({{0, 0, 80, 80}}, {}, frame, 0.5, &out));
    EXPECT_FALSE(eng::changedArea({{0, 0, 10, 10}}, {{5, 5, 95, 95}}, frame, 0.5, &out));
    EXPECT_TRUE(eng::changedArea({{0, 0, 70, 70}}, {}, frame, 0.5, &out));
    // Too many rectangles to present one by one.
    std::vector<SDL_Rect> many;
    for (int i = 0; i < 17; ++i) many.push_back({i * 5, 0, 2, 2});
    EXPECT_FALSE(eng::changedArea(many, {}, frame, 0.5, &out));
    many.pop_back();
    EXPECT_TRUE(eng::changedArea(many, {}, frame, 0.5, &out));
    EXPECT_EQ(out.size(), 16u);
}

} // namespace
