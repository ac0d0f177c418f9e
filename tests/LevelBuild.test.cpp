// The level scene build: layout on three screen sizes, drawing order, the HUD at the
// start, the panel strip, and each case's pictures, positions and scales.
#include <string>
#include <vector>

#include "LevelPlay.hpp"
#include "engine/core/Assert.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/Sprite.hpp"
#include "level/CaseRecord.hpp"

namespace {

// A missing or different running screen is only a non-fatal failure here, so the null pointer
// still reaches the caller. Each test therefore asserts the result before using it.
level::Phase* levelOf(test::Game& game)
{
    auto* layer = game.screen<level::Phase>();
    EXPECT_NE(layer, nullptr) << "running: " << game.runningClass();
    return layer;
}

// A screen and the factors expected on it, worked out against a design space of 1024 x 768: for
// 1280 x 720, sx = 1280 / 1024 = 1.25 and sy = 720 / 768 = 0.9375.
struct ScreenCase {
    eng::Size size;
    float sx, sy;
};

class LevelOnScreen : public testing::TestWithParam<ScreenCase> {};

// Design points and scales follow the factors; the hint count and the flight
// targets keep their own sizes.
TEST_P(LevelOnScreen, PlacesAndScalesByTheDesignFactors)
{
    const ScreenCase& c = GetParam();
    test::Game game({.size = c.size, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->Scale_X, c.sx);
    EXPECT_FLOAT_EQ(level->Scale_Y, c.sy);

    // One expected node. A scale of 0 is a marker, not a size: such a node must keep a scale of 1
    // on every screen while its position still follows the factors.
    struct Placed {
        const char* name;
        float x, y, scale; // design point; scale before the factors (0: not scaled)
    };
    // Hint_item and Pause_item stand at 0, 0 because their positions are relative to the menus
    // that hold them. Panel picture 8 shares x = 515 with picture 3 but starts at y = -55, below
    // the screen.
    const Placed placed[] = {
        {"Bg_sp", 512, 384, 1},          {"Decorate_sp", 512, 384, 1},   {"Top_panal_sp", 511, 691, 1},
        {"Down_Panal_sp", 512, 55, 1},   {"Hint_menu", 76, 55, 0},        {"Hint_item", 0, 0, 1},
        {"Pause_menu", 948, 54, 0},      {"Pause_item", 0, 0, 1},         {"Hint_Count_lbl", 66, 70, 0},
        {"Finding_Obj_sp.1", 374, 250, 1.3f}, {"Finding_Obj_sp.10", 892, 298, 1.3f},
        {"Panal_Obj_sp.3", 515, 55, 1.3f},    {"Panal_Obj_sp.8", 515, -55, 1.3f},
        {"Time_lbl", 870, 693, 1},       {"Time_Count_lbl", 955, 692, 1}, {"Score_lbl", 65, 693, 1},
        {"Score_Total_lbl", 165, 691, 1}, {"Score_Count_lbl", 165, 691, 1}, {"Moregames_sp", 950, 600, 1},
    };
    for (const Placed& p : placed) {
        const eng::Node* node = game.node(p.name);
        ASSERT_NE(node, nullptr) << p.name;
        EXPECT_FLOAT_EQ(node->position().x, p.x * c.sx) << p.name;
        EXPECT_FLOAT_EQ(node->position().y, p.y * c.sy) << p.name;
        // The marker 0 turns into a plain 1. Otherwise both axes are scaled apart: 1.3 on 1280 x
        // 720 becomes 1.625 across and 1.21875 up, so a picture is stretched rather than kept in
        // proportion.
        const float sx = p.scale == 0 ? 1 : p.scale * c.sx;
        const float sy = p.scale == 0 ? 1 : p.scale * c.sy;
        EXPECT_FLOAT_EQ(node->scaleX(), sx) << p.name;
        EXPECT_FLOAT_EQ(node->scaleY(), sy) << p.name;
    }
    // The font size is compared with the same 30 on all three screens, so multiplying it by a
    // factor would fail on the two larger ones.
    EXPECT_FLOAT_EQ(level->hints().Hint_Count_lbl()->fontSize(), 30);
    for (int k = 1; k <= level::kObjects; ++k) {
        // Ten objects share five columns. For k = 8 the index is (8 - 1) % 5 = 2, which gives 515,
        // the same as for k = 3. Up and down positions differ only in the sign of y.
        const float column[] = {200, 355, 515, 675, 835};
        EXPECT_FLOAT_EQ(level->search().Panal_Up_Pos(k).x, column[(k - 1) % 5] * c.sx) << k;
        EXPECT_FLOAT_EQ(level->search().Panal_Up_Pos(k).y, 55 * c.sy) << k;
        EXPECT_FLOAT_EQ(level->search().Panal_Down_Pos(k).x, column[(k - 1) % 5] * c.sx) << k;
        EXPECT_FLOAT_EQ(level->search().Panal_Down_Pos(k).y, -55 * c.sy) << k;
    }
}

// The first two sizes have equal factors and would not notice sx and sy being swapped; 1280 x 720
// has different ones and does.
INSTANTIATE_TEST_SUITE_P(Sizes, LevelOnScreen,
                         testing::Values(ScreenCase{{1024, 768}, 1, 1}, ScreenCase{{2048, 1536}, 2, 2},
                                         ScreenCase{{1280, 720}, 1.25f, 0.9375f}));

// The expected values are written out instead of computed from the factors: 76 x 2 = 152, 55 x 2 =
// 110 and 1.3 x 2 = 2.6. All ten objects are checked here, where the placement test looks at two
// of them.
TEST(LevelBuild, OnADoubleScreenTheHintGroupAndObjectsDoubleToo)
{
    test::Game game({.size = {2048, 1536}, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->hints().Hint_menu()->position().x, 152);
    EXPECT_FLOAT_EQ(level->hints().Hint_menu()->position().y, 110);
    for (int k = 1; k <= level::kObjects; ++k) {
        EXPECT_FLOAT_EQ(level->search().Finding_Obj_sp(k)->scaleX(), 2.6f) << k;
        EXPECT_FLOAT_EQ(level->search().Finding_Obj_sp(k)->scaleY(), 2.6f) << k;
    }
}

// The layer's children in drawing order give both the z values and, within one z,
// the order in which the build added them.
TEST(LevelBuild, DrawsInTheOrderOfTheBuild)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    // The names are listed by rising z: four at 0, the ten objects at 1, the decoration at 3,
    // three at 10, five labels at 15 and the ten panel pictures at 20, 33 in all. Adding a child
    // to the layer means extending both this list and expectedZ at the same place.
    std::vector<std::string> expected = {"Bg_sp", "Top_panal_sp", "Down_Panal_sp", "Moregames_sp"};
    for (int k = 1; k <= 10; ++k) expected.push_back("Finding_Obj_sp." + std::to_string(k));
    expected.insert(expected.end(), {"Decorate_sp", "Hint_menu", "Pause_menu", "Hint_Count_lbl", "Time_lbl",
                                     "Time_Count_lbl", "Score_lbl", "Score_Total_lbl", "Score_Count_lbl"});
    for (int k = 1; k <= 10; ++k) expected.push_back("Panal_Obj_sp." + std::to_string(k));

    std::vector<std::string> names;
    std::vector<int> zs;
    for (const auto& child : level->children()) {
        names.push_back(child->name());
        zs.push_back(child->z());
    }
    EXPECT_EQ(names, expected);
    const std::vector<int> expectedZ = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 10, 10, 10, 15, 15,
                                        15, 15, 15, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    EXPECT_EQ(zs, expectedZ);
    // The buttons are children of their menus, so they do not appear among the layer's own
    // children and are checked through their parent instead.
    EXPECT_EQ(level->hints().Hint_item()->parent(), level->hints().Hint_menu());
    EXPECT_EQ(level->pauseMenu().Pause_item()->parent(), level->pauseMenu().Pause_menu());
}

TEST(LevelBuild, StartsWithTheHudAtItsInitialTexts)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    struct Text {
        eng::Label* label;
        const char* text;
        float size;
        bool visible;
    };
    // The two score labels share one position, so just one may be visible at a time: the build
    // shows "00 / 100" and keeps the other hidden.
    const Text texts[] = {
        {level->search().Score_Total_lbl(), "00 / 100", 25, true}, {level->search().Score_Count_lbl(), "00", 25, false},
        {level->clock().Time_Count_lbl(), "00:00", 25, true},     {level->hints().Hint_Count_lbl(), "3", 30, true},
        {level->clock().Time_lbl(), "Time =", 30, true},          {level->search().Score_lbl(), "Score =", 30, true},
    };
    for (const Text& t : texts) {
        ASSERT_NE(t.label, nullptr) << t.text;
        EXPECT_EQ(t.label->text(), t.text);
        EXPECT_EQ(t.label->font(), "COASBL_.TTF") << t.text;
        EXPECT_FLOAT_EQ(t.label->fontSize(), t.size) << t.text;
        EXPECT_EQ(t.label->isVisible(), t.visible) << t.text;
        EXPECT_EQ(t.label->color().r, 0) << t.text;
        EXPECT_EQ(t.label->alignment(), eng::TextAlignment::Left) << t.text;
    }
    EXPECT_EQ(level->hints().Hint_item()->picture(), "Hint.png");
    EXPECT_EQ(level->pauseMenu().Pause_item()->picture(), "Pause.png");
    EXPECT_EQ(level->Moregames_sp()->picture(), "moregames.png");
    // The counter already holds 60 while its label still reads 00:00. The label catches up on the
    // first tick, when it goes to 00:59.
    EXPECT_EQ(level->clock().Time_Count(), 60);
    EXPECT_EQ(level->search().rightcount(), 0);
    EXPECT_TRUE(level->isScheduled("Show_time"));
    // Only panel pictures 6 to 10 are asked about, since 1 to 5 are in the strip from the start.
    for (int k = 6; k <= 10; ++k) EXPECT_FALSE(level->search().Is_Obj_Open(k)) << k;
    // These nodes do not exist in a new level, so code that uses them has to expect null.
    // Gameover_sp, for one, is set only once the game over runs.
    EXPECT_EQ(level->search().Minus_Score_lbl(), nullptr);
    EXPECT_EQ(level->search().Found_plist(), nullptr);
    EXPECT_EQ(level->Gameover_sp(), nullptr);
}

// Each caption and its value are centred a short way apart; the face must be narrow
// enough that they never meet: with the widest score the game writes, and with the
// clock through its end-of-time pulse. The pulse's scales are absolute, so on views
// narrower than the design's 1024 units it grows the clock by more than 1.2x and
// no face could keep it clear; from the design width up it must.
TEST(LevelBuild, HudValuesKeepClearOfTheirCaptions)
{
    for (const eng::Size size : {eng::Size{1024, 768}, eng::Size{1024, 600}, eng::Size{1280, 720},
                                 eng::Size{2048, 1536}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        test::Game game({.size = size, .scene = "Phase_1"});
        level::Phase* level = levelOf(game);
        ASSERT_NE(level, nullptr);
        // Two design units in screen units: 2 on a width of 1024, 2.5 on 1280 and 4 on 2048. The
        // same visible gap is asked for on every screen.
        const float minimumGap = 2 * size.width / 1024;

        const float scoreEnd = level->search().Score_lbl()->worldBox().x1;
        EXPECT_GT(level->search().Score_Total_lbl()->worldBox().x0 - scoreEnd, minimumGap);
        // %02d sets a minimum of two digits, not a maximum, so 100 gives the eight characters "100
        // /100". The label is still hidden at this point, but its box can be measured all the
        // same.
        level->search().Score_Count_lbl()->setText(eng::formatString("%02d /100", 100));
        EXPECT_GT(level->search().Score_Count_lbl()->worldBox().x0 - scoreEnd, minimumGap);

        // Sixty ticks bring the counter to 0, and only then does the pulse run. The assertion
        // makes sure the frames below are taken from the pulse and not from the countdown.
        game.wait(60);
        ASSERT_EQ(level->clock().Time_Count(), 0);
        const float timeEnd = level->clock().Time_lbl()->worldBox().x1;
        // Both start at values that the first frame replaces: closest at the full screen width,
        // largest at 0.
        float largest = 0, closest = size.width;
        // At 60 frames a second this covers 2.5 s. Each frame is measured because the gap is
        // smallest at the peak, when the growing label pushes its left edge towards the caption.
        for (int frame = 0; frame < 150; ++frame) {
            game.frames(1);
            largest = std::max(largest, level->clock().Time_Count_lbl()->scaleX());
            closest = std::min(closest, level->clock().Time_Count_lbl()->worldBox().x0 - timeEnd);
        }
        // Without this check the gap could pass simply because no frame came near the full 1.2
        // scale.
        EXPECT_GT(largest, 1.19f) << "the pulse was not sampled at its peak";
        EXPECT_GT(closest, minimumGap);
    }
}

// Pictures 1 to 5 sit in the strip; 6 to 10 wait below the screen edge in the same columns.
TEST(LevelBuild, ShowsPanelPicturesOneToFiveAndHidesTheRestBelow)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 10; ++k) {
        const eng::Rect box = level->search().Panal_Obj_sp(k)->worldBox();
        // The strip is centred on y = 55, so a picture between 0 and 110 lies wholly inside it. A
        // waiting picture must have even its top edge below 0, or a sliver of it would show.
        if (k <= 5) {
            EXPECT_GT(box.y0, 0) << k;
            EXPECT_LT(box.y1, 110) << k;
        } else {
            EXPECT_LT(box.y1, 0) << k;
            EXPECT_FLOAT_EQ(level->search().Panal_Obj_sp(k)->position().x, level->search().Panal_Obj_sp(k - 5)->position().x) << k;
        }
    }
}

// The hint and pause buttons are wired to their handlers.
TEST(LevelBuild, HudButtonsRunTheirHandlers)
{
    {
        // The block ends this game, which is left paused, before the next one starts; the hint
        // button is then tried on a fresh level that is not paused.
        test::Game game({.scene = "Phase_1"});
        level::Phase* level = levelOf(game);
        ASSERT_NE(level, nullptr);
        test::tapNode(game, level->pauseMenu().Pause_item());
        EXPECT_TRUE(game.director().isPaused());
        EXPECT_EQ(test::countOf(game.logTexts(), "Pause_btn_click_Click...."), 1u);
    }
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    test::tapNode(game, level->hints().Hint_item());
    // HINTS is a global that a build sets to 3, so one tap that reaches the handler leaves 2.
    EXPECT_EQ(HINTS, 2);
}

// A new build starts the case over, whatever the previous one left in the globals.
TEST(LevelBuild, ANewBuildResetsScoreHintsClockAndFinds)
{
    test::Game game({.scene = "Phase_2"});
    level::Phase* first = levelOf(game);
    ASSERT_NE(first, nullptr);
    // The find, the three seconds and the direct write to HINTS each move something away from its
    // starting value. Without them the checks below would pass even if the build reset nothing.
    test::findObject(game, *first, 1);
    game.wait(3);
    HINTS = 1;
    ASSERT_EQ(Is_Level_Score, 10);

    // The second level is built while the first is still on screen, and it is never run. The scene
    // in `again` owns it, so `fresh` is valid only as long as `again` is.
    std::unique_ptr<eng::Scene> again = level::createLevelScene(2);
    ASSERT_NE(again, nullptr);
    auto* fresh = dynamic_cast<level::Phase_2*>(again->screen());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Is_Level_Score, 0);
    EXPECT_EQ(HINTS, 3);
    EXPECT_EQ(fresh->clock().Time_Count(), 60);
    EXPECT_EQ(fresh->search().rightcount(), 0);
    EXPECT_EQ(fresh->search().Is_Obj_Found(1), 0);
    EXPECT_EQ(fresh->hints().Hint_Count_lbl()->text(), "3");
    // 25 is the design x of object 1 in case 2. The found object of the first level has flown to
    // the panel by now, so this also shows that the new level does not take over old positions.
    EXPECT_FLOAT_EQ(fresh->search().Finding_Obj_sp(1)->position().x, 25);
}

TEST(LevelBuild, MakesScenesOnlyForTheFiveCases)
{
    test::Game game;
    // 0 and 6 are the nearest numbers outside the range 1 to 5, and -1 covers negative ones. The
    // answer is a null scene, not a failed check as in level::caseRecord.
    for (int n : {0, 6, -1}) EXPECT_EQ(level::createLevelScene(n), nullptr) << n;
    for (int n = 1; n <= 5; ++n) {
        std::unique_ptr<eng::Scene> scene = level::createLevelScene(n);
        ASSERT_NE(scene, nullptr) << n;
        const std::string name = "Phase_" + std::to_string(n);
        EXPECT_EQ(scene->className(), name);
        ASSERT_NE(scene->screen(), nullptr);
        EXPECT_EQ(scene->screen()->className(), name);
    }
}

// A wrong case number is a programmer's mistake: caught by the check, never read
// past the table.
TEST(LevelBuild, AWrongCaseNumberIsCaughtBeforeTheTableIsRead)
{
    // Throwing from the handler takes control out of caseRecord at the failed check, so the table
    // is not read and the test can go on to the next number.
    struct Thrown {};
    const eng::AssertHandler previous =
        eng::setAssertHandler([](const eng::AssertFailure&) { throw Thrown{}; });
    for (int n : {0, 6, -1}) EXPECT_THROW(level::caseRecord(n), Thrown) << n;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(level::caseRecord(n).number, n);
    // The handler is shared by the whole process, so it must be put back or later tests would
    // throw too. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached even when one fails.
    eng::setAssertHandler(previous);
}

// The more-games button waits 2 s, swells to 1.1 times its scale for 0.1 s and back.
TEST(LevelBuild, MoregamesButtonPulsesWithTheFactors)
{
    test::Game game({.size = {2048, 1536}, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    game.wait(2.0);
    EXPECT_FLOAT_EQ(level->Moregames_sp()->scaleX(), 2);
    game.wait(0.1);
    EXPECT_FLOAT_EQ(level->Moregames_sp()->scaleX(), 2.2f);
    EXPECT_FLOAT_EQ(level->Moregames_sp()->scaleY(), 2.2f);
    game.wait(0.1);
    EXPECT_FLOAT_EQ(level->Moregames_sp()->scaleX(), 2);
    // The first cycle ended at 2.2 s. Another 2.1 s leads to 4.3 s, the peak of the second cycle,
    // which shows that the pulse repeats.
    game.wait(2.1);
    EXPECT_FLOAT_EQ(level->Moregames_sp()->scaleX(), 2.2f);
}

TEST(LevelBuild, ReportsEveryCounterAndFlagByName)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    test::findObject(game, *level, 2);
    eng::JsonWriter out;
    out.beginObject();
    level->reportState(out);
    out.endObject();
    // The text is compared as a whole, so the order of the keys counts as well as the values.
    // Finding object 2 sets its touched flag to 1 and its found value to 123, and opens panel
    // picture 7, which is 2 + 5 and takes over the same column. Time_Count is still 60 because
    // less than a second has passed.
    EXPECT_EQ(out.str(),
              "{\"Scale_X\":1,\"Scale_Y\":1,"
              "\"Is_Obj_Touched\":{\"1\":0,\"2\":1,\"3\":0,\"4\":0,\"5\":0,\"6\":0,\"7\":0,\"8\":0,\"9\":0,\"10\":0},"
              "\"Is_Obj_Found\":{\"1\":0,\"2\":123,\"3\":0,\"4\":0,\"5\":0,\"6\":0,\"7\":0,\"8\":0,\"9\":0,\"10\":0},"
              "\"rightcount\":1,\"Is_Right_Touch\":0,"
              "\"Is_Obj_Open\":{\"6\":false,\"7\":true,\"8\":false,\"9\":false,\"10\":false},"
              "\"Time_Count\":60}");
}

// What one case must look like. Positions and scales are in design units, before the screen
// factors; at[k - 1] belongs to object k, and both patterns take k for their %d.
struct CaseData {
    const char* scene;
    const char* background;
    const char* decoration;
    const char* objects; // pattern with %d
    const char* panels;
    float objectScale, panelScale;
    eng::Vec2 at[10];
};

// These values repeat the case records instead of reading them, so a changed record fails here
// until this table is changed too. File names do not always follow the case number (Phase_3 uses
// Bg_pahse_4.png), and their spelling must match exactly.
const CaseData kCases[] = {
    {"Phase_1", "Bg_pahse_1.png", "Decorate_pahse_1.png", "Finding_Obj_1_%d.png", "Panal_Obj_1_%d.png", 1.3f, 1.3f,
     {{374, 250}, {206, 598}, {223, 394}, {21, 554}, {575, 439}, {65, 250}, {558, 143}, {627, 610}, {162, 556}, {892, 298}}},
    {"Phase_2", "Bg_pahse_2.png", "Decorate_pahse_2.png", "Finding_Obj_2_%d.png", "Panal_Obj_2_%d.png", 1.3f, 1.3f,
     {{25, 175}, {380, 460}, {465, 245}, {640, 209}, {1000, 269}, {498, 553}, {33, 558}, {593, 375}, {269, 275}, {977, 366}}},
    {"Phase_3", "Bg_pahse_4.png", "Decorate_pahse_4.png", "Finding_Obj_3_%d.png", "Panal_Obj_3_%d.png", 1.3f, 1.3f,
     {{544, 157}, {699, 151}, {873, 581}, {256, 173}, {55, 140}, {257, 449}, {705, 505}, {482, 203}, {430, 158}, {95, 415}}},
    {"Phase_4", "Phase_4_Bg.png", "Phase_4_Decorate.png", "Finding_Obj_4_%d.png", "Panal_Obj_4_%d.png", 1.5f, 1.0f,
     {{285, 269}, {639, 500}, {500, 250}, {776, 268}, {985, 229}, {662, 205}, {603, 142}, {35, 289}, {159, 213}, {385, 324}}},
    {"Phase_5", "Bg_pahse_5.png", "Decorate_pahse_5.png", "Finding_Obj_5_%d.png", "Panal_Obj_5_%d.png", 1.5f, 1.0f,
     {{405, 317}, {526, 496}, {661, 339}, {1000, 289}, {903, 175}, {771, 226}, {357, 145}, {764, 390}, {88, 237}, {757, 165}}},
};

class CaseRecordApplied : public testing::TestWithParam<CaseData> {};

// On 1280 x 720, so that positions and scales show both factors.
TEST_P(CaseRecordApplied, BuildsTheCasePicturesAtTheirPlaces)
{
    const CaseData& c = GetParam();
    test::Game game({.size = {1280, 720}, .scene = c.scene});
    ASSERT_EQ(game.runningClass(), c.scene);
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->className(), c.scene);
    EXPECT_EQ(level->Bg_sp()->picture(), c.background);
    EXPECT_EQ(level->Decorate_sp()->picture(), c.decoration);
    // For object 1 of Phase_4 this gives 285 x 1.25 = 356.25 and 269 x 0.9375 = 252.1875, with
    // scales of 1.5 x 1.25 = 1.875 and 1.5 x 0.9375 = 1.40625.
    const float sx = 1.25f, sy = 0.9375f;
    for (int k = 1; k <= 10; ++k) {
        const eng::Sprite* object = level->search().Finding_Obj_sp(k);
        EXPECT_EQ(object->picture(), eng::formatString(c.objects, k));
        EXPECT_FLOAT_EQ(object->position().x, c.at[k - 1].x * sx) << k;
        EXPECT_FLOAT_EQ(object->position().y, c.at[k - 1].y * sy) << k;
        EXPECT_FLOAT_EQ(object->scaleX(), c.objectScale * sx) << k;
        EXPECT_FLOAT_EQ(object->scaleY(), c.objectScale * sy) << k;
        // Panel pictures are checked for picture and scale only. Their columns are the subject of
        // the placement test, which runs on case 1.
        const eng::Sprite* panel = level->search().Panal_Obj_sp(k);
        EXPECT_EQ(panel->picture(), eng::formatString(c.panels, k));
        EXPECT_FLOAT_EQ(panel->scaleX(), c.panelScale * sx) << k;
        EXPECT_FLOAT_EQ(panel->scaleY(), c.panelScale * sy) << k;
    }
}

// The scene name becomes the last part of the test name, in place of a plain index. GoogleTest
// needs these names to be unique and made of letters, digits and underscores, so a new row must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, CaseRecordApplied, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CaseData>& info) { return std::string(info.param.scene); });

} // namespace
