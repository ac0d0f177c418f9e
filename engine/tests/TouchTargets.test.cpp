// Thumb-sized targets: margins grown to the minimum, stopped halfway between
// neighbours, and a button group that decides by the drawn buttons first.
#include "engine/input/TouchTargets.hpp"

#include "EngineFixture.hpp"
#include "engine/scene/Button.hpp"

namespace {

constexpr eng::Size kThumb{104, 104};

bool contains(const eng::Rect& outer, const eng::Rect& inner)
{
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

TEST(TouchTargets, MarginsGrowToTheMinimumAndStopHalfwayBetweenNeighbours)
{
    struct Case {
        const char* what;
        std::vector<eng::Rect> drawn;
        std::vector<eng::Rect> expected;
    };
    const Case cases[] = {
        {"small grows about its centre", {{100, 100, 180, 180}}, {{88, 88, 192, 192}}},
        {"larger than a thumb stays", {{0, 0, 200, 110}}, {{0, 0, 200, 110}}},
        {"thin in one direction grows in that one", {{0, 0, 160, 88}}, {{0, -8, 160, 96}}},
        // 10 units apart side by side: both margins stop at the gap's middle.
        {"side by side", {{0, 0, 80, 80}, {90, 0, 170, 80}}, {{-12, -12, 85, 92}, {85, -12, 182, 92}}},
        // One above the other, the second listed first.
        {"stacked", {{0, 100, 80, 180}, {0, 0, 80, 80}}, {{-12, 90, 92, 192}, {-12, -12, 92, 90}}},
        // Apart on both axes: cut across the wider gap (y: 20 against x: 4).
        {"diagonal", {{0, 0, 80, 80}, {84, 100, 164, 180}}, {{-12, -12, 92, 90}, {72, 90, 176, 192}}},
        // Drawn overlapping: left as drawn, the hit test's order decides there.
        {"drawn overlapping", {{0, 0, 80, 80}, {40, 40, 120, 120}}, {{-12, -12, 92, 92}, {28, 28, 132, 132}}},
        {"far apart", {{0, 0, 80, 80}, {500, 0, 580, 80}}, {{-12, -12, 92, 92}, {488, -12, 592, 92}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<eng::Rect> got = eng::touchBoxes(c.drawn, kThumb);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(got[i].x0, c.expected[i].x0);
            EXPECT_FLOAT_EQ(got[i].y0, c.expected[i].y0);
            EXPECT_FLOAT_EQ(got[i].x1, c.expected[i].x1);
            EXPECT_FLOAT_EQ(got[i].y1, c.expected[i].y1);
            EXPECT_TRUE(contains(got[i], c.drawn[i]));
        }
    }
}

TEST(TouchTargets, AClusterOfSmallTargetsNeverOverlapsAndKeepsEachDrawnBox)
{
    // A row and a column of 40-unit targets 20 apart, every margin in conflict with
    // several others.
    std::vector<eng::Rect> drawn;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float x = 60.0f * static_cast<float>(i), y = 60.0f * static_cast<float>(j);
            drawn.push_back({x, y, x + 40, y + 40});
        }
    }
    const std::vector<eng::Rect> got = eng::touchBoxes(drawn, kThumb);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(contains(got[i], drawn[i])) << i;
        for (size_t j = i + 1; j < got.size(); ++j) EXPECT_FALSE(eng::overlaps(got[i], got[j])) << i << " and " << j;
    }
}

class TouchTargetButtons : public enginetest::EngineTest {};

TEST_F(TouchTargetButtons, AGroupAnswersInTheMarginsButADrawnButtonComesFirst)
{
    engine().touches().setMinimumTarget(kThumb);
    eng::Layer* layer = runLayer();
    int layerTouches = 0;
    engine().touches().addListener(*layer, {.began = [&](const eng::Touch&) { return ++layerTouches, true; }});
    auto* group = layer->addChild(std::make_unique<eng::ButtonGroup>(), 20);
    std::vector<std::string> pressed;
    auto add = [&](const char* name, const char* picture, eng::Vec2 at) {
        auto* b = group->addButton(std::make_unique<eng::ImageButton>(
            picture, picture, [&pressed, name](eng::ImageButton&) { pressed.push_back(name); }));
        b->setPosition(at);
    };
    add("panel", "Pause_Bg.png", {585, 300}); // 680 x 500: 245..925 by 50..550, behind
    add("left", "Pause.png", {200, 300});     // 80 x 80: 160..240, 5 units left of the panel
    add("edge", "Pause.png", {925, 540});     // over the panel's corner: 885..965 by 500..580

    struct Case {
        const char* what;
        eng::Vec2 at;
        std::vector<std::string> pressed;
        int layer;
    };
    const Case cases[] = {
        {"drawn", {200, 300}, {"left"}, 0},
        {"in the margin", {150, 300}, {"left"}, 0},
        {"the margin stops halfway to a neighbour", {242, 300}, {"left"}, 0},
        // The panel needs no margin, so past halfway nothing answers.
        {"past halfway", {243, 300}, {}, 1},
        {"the neighbour", {246, 300}, {"panel"}, 0},
        // In the front button's margin but on the panel as drawn: a tap that hit the
        // panel before the margins still hits it.
        {"a drawn button before a margin", {880, 520}, {"panel"}, 0},
        {"a margin beside what it overlaps", {970, 590}, {"edge"}, 0},
        {"past every margin", {100, 100}, {}, 1},
        {"just past the margin", {147, 300}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pressed.clear();
        layerTouches = 0;
        engine().touches().touchBegan(0, c.at);
        engine().touches().touchEnded(0, c.at);
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(layerTouches, c.layer);
    }
}

} // namespace
