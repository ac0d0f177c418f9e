// The case solved screen: the guilty man by the stored case, the layout, the stamp at
// 1.2 s, Next by the unlocked case and Home.
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "MenuEvents.hpp"
#include "engine/scene/Sprite.hpp"
#include "screens/Level_Complite_Screen.hpp"

namespace {

using screens::Level_Complite_Screen;
using Sigs = std::vector<std::string>;

using test::kSx;
using test::kSy;
using test::kWide;

using test::centreOf;

using test::tapNode;

// Start-up stores case 0, so the case is stored after it, then the screen is shown
// the way the completion shows it: at once.
Level_Complite_Screen* showSolved(test::Game& game, int storedCase)
{
    game.engine().settings().setInt("Select_Level", storedCase);
    game.director().replaceScene(Level_Complite_Screen::createScene());
    game.director().applyPendingChange();
    return game.screen<Level_Complite_Screen>();
}

// ---- Build

TEST(CaseSolvedBuild, GuiltyManIsTheStoredCasesAndWalksInInOneSecond)
{
    const std::pair<int, const char*> rows[] = {
        {1, "Jail_gilty_man_1.png"}, {2, "Jail_gilty_man_2.png"}, {3, "Jail_gilty_man_3.png"},
        {4, "Jail_gilty_man_4.png"}, {5, "Jail_gilty_man_5.png"}, {0, nullptr},
        {6, nullptr},                {7, nullptr},                {-2, nullptr},
    };
    for (const auto& [stored, picture] : rows) {
        SCOPED_TRACE(stored);
        test::Game game({.size = kWide});
        Level_Complite_Screen* screen = showSolved(game, stored);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Select_Level, stored);
        EXPECT_EQ(game.logTexts().back(), "Select_Level :" + std::to_string(stored));
        if (!picture) {
            EXPECT_EQ(screen->Gilty_man_sp, nullptr);
            EXPECT_EQ(game.node("Gilty_man_sp"), nullptr);
            continue;
        }
        eng::Sprite* man = screen->Gilty_man_sp;
        ASSERT_NE(man, nullptr);
        EXPECT_EQ(man->picture(), picture);
        EXPECT_EQ(man->z(), 25);
        EXPECT_FLOAT_EQ(man->position().x, 0);
        game.frames(30);
        EXPECT_FLOAT_EQ(man->position().x, 161 * kSx); // linear: halfway at 0.5 s
        game.frames(30);
        EXPECT_FLOAT_EQ(man->position().x, 322 * kSx);
        EXPECT_FLOAT_EQ(man->position().y, 453 * kSy);
        EXPECT_EQ(man->runningActions(), 0u);
        // Between the two layers of the jail.
        const auto& kids = screen->children();
        EXPECT_EQ(kids[0]->name(), "Jail_Bg_transparnt_sp");
        EXPECT_EQ(kids[1]->name(), "Gilty_man_sp");
        EXPECT_EQ(kids[2]->name(), "Jail_Bg_sp");
    }
}

TEST(CaseSolvedBuild, PlacesEveryElementAtOrderTwentyFive)
{
    struct Row {
        const char* name;
        float x, y; // design point within the parent
        float scale; // times the factors
    };
    const Row rows[] = {
        {"Jail_Bg_transparnt_sp", 325, 462, 1}, {"Gilty_man_sp", 0, 453, 1}, {"Jail_Bg_sp", 512, 384, 1},
        {"Cop_sp", 788, 204, 1},                 {"Level_Complite_menu", 2, 5, 0},
        {"Next_lvl_btn", 314, 120, 0.5f},        {"Home_btn", 146, 114, 0.5f},
    };
    test::Game game({.size = kWide});
    Level_Complite_Screen* screen = showSolved(game, 3);
    ASSERT_NE(screen, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::Node* node = game.node(row.name);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->position().x, row.x * kSx);
        EXPECT_FLOAT_EQ(node->position().y, row.y * kSy);
        EXPECT_FLOAT_EQ(node->scaleX(), row.scale ? row.scale * kSx : 1);
        EXPECT_FLOAT_EQ(node->scaleY(), row.scale ? row.scale * kSy : 1);
        if (node->parent() == screen) {
            EXPECT_EQ(node->z(), 25);
        }
    }
    // Next first, then Home; on screen at the group's corner plus their place in it.
    const auto& buttons = screen->Level_Complite_menu->children();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].get(), screen->Next_lvl_btn);
    EXPECT_EQ(buttons[1].get(), screen->Home_btn);
    const eng::Vec2 home = centreOf(screen->Home_btn->worldBox());
    const eng::Vec2 next = centreOf(screen->Next_lvl_btn->worldBox());
    EXPECT_FLOAT_EQ(home.x, 148 * kSx);
    EXPECT_FLOAT_EQ(home.y, 119 * kSy);
    EXPECT_FLOAT_EQ(next.x, 316 * kSx);
    EXPECT_FLOAT_EQ(next.y, 125 * kSy);
    EXPECT_EQ(screen->Home_btn->picture(), "Pause_Home.png");
    EXPECT_EQ(screen->Next_lvl_btn->picture(), "Next_lvl_btn.png");
}

// ---- Stamp

// Shown at 1.2 s at seven times the factors, turned -400 degrees, then seven absolute
// steps of 0.05 s to 7, 6, ..., 1: natural size at 1.55 s.
TEST(CaseSolvedStamp, ShownAtOnePointTwoSecondsAndShrunkToNaturalSizeAtOnePointFiveFive)
{
    test::Game game({.size = kWide});
    Level_Complite_Screen* screen = showSolved(game, 1);
    ASSERT_NE(screen, nullptr);
    game.frames(71);
    EXPECT_EQ(screen->Gulity_Type_sp, nullptr);
    game.frames(1); // 1.2 s
    eng::Sprite* stamp = screen->Gulity_Type_sp;
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp, game.node("Gulity_Type_sp"));
    EXPECT_EQ(stamp->picture(), "Gulity_Type.png");
    EXPECT_FLOAT_EQ(stamp->position().x, 211 * kSx);
    EXPECT_FLOAT_EQ(stamp->position().y, 531 * kSy);
    EXPECT_FLOAT_EQ(stamp->scaleX(), 7 * kSx);
    EXPECT_FLOAT_EQ(stamp->scaleY(), 7 * kSy);
    EXPECT_FLOAT_EQ(stamp->rotation(), -400);
    EXPECT_EQ(stamp->z(), 25);
    EXPECT_EQ(screen->children().back().get(), stamp); // drawn over everything
    for (int step = 7; step >= 1; --step) {
        SCOPED_TRACE(step);
        game.frames(3);
        EXPECT_FLOAT_EQ(stamp->scaleX(), static_cast<float>(step));
        EXPECT_FLOAT_EQ(stamp->scaleY(), static_cast<float>(step));
    }
    EXPECT_EQ(game.director().time(), eng::toTicks(1.55));
    EXPECT_EQ(stamp->runningActions(), 0u);
    EXPECT_FLOAT_EQ(stamp->rotation(), -400);
    game.wait(2);
    EXPECT_EQ(game.linesWith({"Gulity_Type"}).size(), 0u); // nothing logs or sounds
}

// A button pressed in the first 1.2 s leaves at once; the stamp's timer dies with
// the screen (under the sanitizers a late timer on the dead screen would fail here).
TEST(CaseSolvedStamp, LeavingBeforeOnePointTwoSecondsDropsTheStamp)
{
    for (const char* button : {"Home_btn", "Next_lvl_btn"}) {
        SCOPED_TRACE(button);
        test::Game game;
        Get_Level_No = 2;
        Level_Complite_Screen* screen = showSolved(game, 1);
        ASSERT_NE(screen, nullptr);
        game.wait(0.5);
        tapNode(game, button);
        ASSERT_NE(game.runningClass(), "Level_Complite_Screen");
        game.wait(2);
        EXPECT_EQ(game.node("Gulity_Type_sp"), nullptr);
    }
}

// ---- Buttons

// Next by the unlocked case: 1 to 4 store it and go to the agency selection at once,
// 5 stores 5 and goes home, any other value only clicks.
TEST(CaseSolvedButtons, NextStoresTheUnlockedCaseAndLeadsOn)
{
    struct Row {
        int unlocked;
        const char* scene; // null: the screen stays
    };
    const Row rows[] = {{1, "Select_File"}, {2, "Select_File"}, {3, "Select_File"}, {4, "Select_File"},
                        {5, "MainScreen"},  {9, nullptr},        {0, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unlocked);
        test::Game game;
        Get_Level_No = row.unlocked;
        ASSERT_NE(showSolved(game, 2), nullptr);
        game.takeLines();
        tapNode(game, "Next_lvl_btn");
        const Sigs trace = test::signatures(game.takeLines());
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(Sigs(trace.begin(), trace.begin() + 2), (Sigs{"audio effects_stop", "audio effect_play Button.mp3"}));
        const std::string k = std::to_string(row.unlocked);
        if (!row.scene) {
            EXPECT_EQ(trace.size(), 2u);
            EXPECT_EQ(game.runningClass(), "Level_Complite_Screen");
            EXPECT_EQ(game.engine().settings().getInt("Select_Level"), 2);
            EXPECT_EQ(Select_Level, 2);
            continue;
        }
        ASSERT_GE(trace.size(), 5u);
        EXPECT_EQ(Sigs(trace.begin() + 2, trace.begin() + 5),
                  (Sigs{"settings write Select_Level " + k, "settings read Select_Level " + k, "log Select_Level :" + k}));
        EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{std::string("scene replace ") + row.scene});
        EXPECT_EQ(game.runningClass(), row.scene);
        EXPECT_FALSE(game.director().isFading());
        EXPECT_EQ(Select_Level, row.unlocked);
    }
}

// Reached by Next, the agency selection starts the case that Next stored.
TEST(CaseSolvedButtons, NextThenAnAgencyStartsTheFollowingCase)
{
    test::Game game;
    Get_Level_No = 4;
    ASSERT_NE(showSolved(game, 3), nullptr);
    tapNode(game, "Next_lvl_btn");
    ASSERT_EQ(game.runningClass(), "Select_File");
    EXPECT_EQ(game.logTexts().back(), "Select_Level :4");
    tapNode(game, "Fbi_sp");
    EXPECT_EQ(game.runningClass(), "Phase_4");
}

TEST(CaseSolvedButtons, HomeClicksLogsAndGoesHomeStoringNothing)
{
    test::Game game;
    Get_Level_No = 3;
    ASSERT_NE(showSolved(game, 2), nullptr);
    const std::vector<eng::SettingsEntry> before = game.engine().settings().entries();
    game.takeLines();
    tapNode(game, "Home_btn");
    const Sigs trace = test::signatures(game.takeLines());
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(Sigs(trace.begin(), trace.begin() + 3),
              (Sigs{"audio effects_stop", "audio effect_play Button.mp3", "log clickedHomePopup"}));
    EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{"scene replace MainScreen"});
    EXPECT_EQ(test::withPrefix(trace, "settings write"), Sigs{});
    EXPECT_EQ(game.engine().settings().entries(), before);
    EXPECT_EQ(game.runningClass(), "MainScreen");
}

TEST(CaseSolvedButtons, WithSoundOffBothButtonsNavigateWithoutTheClick)
{
    const std::pair<const char*, const char*> rows[] = {{"Home_btn", "MainScreen"}, {"Next_lvl_btn", "Select_File"}};
    for (const auto& [button, scene] : rows) {
        SCOPED_TRACE(button);
        test::Game game;
        Get_Level_No = 2;
        ASSERT_NE(showSolved(game, 1), nullptr);
        MUSIC = 0;
        game.takeLines();
        tapNode(game, button);
        EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "audio effect_play"), Sigs{});
        EXPECT_EQ(game.runningClass(), scene);
    }
}

// A touch off the buttons is claimed and only its end is logged.
TEST(CaseSolvedButtons, TouchOffTheButtonsOnlyLogsItsEnd)
{
    test::Game game;
    ASSERT_NE(showSolved(game, 1), nullptr);
    game.takeLines();
    game.tap(700, 600);
    EXPECT_EQ(test::signatures(game.takeLines()), Sigs{"log Toched Ended...:Point(POSX*700,POSY*600)"});
    EXPECT_EQ(game.runningClass(), "Level_Complite_Screen");
}

} // namespace
