// The back key (Escape on a desktop) taps the running screen's own button: exit on
// the main screen, pause in a level, Resume on the pause popup; nothing elsewhere.
#include "GameHarness.hpp"
#include "level/Phase.hpp"

namespace {

TEST(BackKey, OnTheMainScreenItTapsExit)
{
    test::Game game;
    game.session().back();
    EXPECT_EQ(game.runningClass(), "Exit_File");
    EXPECT_EQ(game.logTexts().back(), "Exit_btn_call....");
}

TEST(BackKey, InALevelItPausesAndThenResumes)
{
    test::Game game({.scene = "Phase_3"});
    game.wait(0.5);
    game.session().back();
    EXPECT_TRUE(game.director().isPaused());
    auto* phase = game.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    ASSERT_NE(phase->Pause_menu, nullptr);
    const int clock = phase->Time_Count;
    game.wait(2);
    EXPECT_EQ(phase->Time_Count, clock) << "the clock stops while paused";
    game.session().back();
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(game.screen<level::Phase>(), phase) << "the same level goes on";
    EXPECT_EQ(game.linesWith({"\"text\":\"Pause_btn_click_Click....\""}).size(), 1u);
    EXPECT_EQ(game.linesWith({"\"text\":\"restartgame\""}).size(), 1u);
}

// Screens without a meaning for it: nothing changes, nothing is logged.
TEST(BackKey, ElsewhereNothingHappens)
{
    for (const char* screen : {"Level_Screen", "Exit_File", "Select_File"}) {
        test::Game game({.scene = screen});
        game.wait(0.5);
        const size_t lines = game.lines().size();
        game.session().back();
        game.wait(0.1);
        EXPECT_EQ(game.runningClass(), screen);
        EXPECT_EQ(game.lines().size(), lines) << screen;
    }
}

} // namespace
