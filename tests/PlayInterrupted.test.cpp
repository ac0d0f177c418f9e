// When the player cannot play (here: the background and the return from it, as the
// runner delivers them), a level opens its pause popup and its clock waits for Resume;
// other screens and a level whose play is over go on as before. The screen is kept on
// only while a level is played.
#include <functional>

#include "LevelPlay.hpp"

namespace {

level::Phase* levelOf(test::Game& game) { return game.screen<level::Phase>(); }

void leaveAndReturn(test::Game& game)
{
    game.session().background();
    game.wait(5);
    game.session().foreground();
}

TEST(PlayInterrupted, ALevelPausesAndItsClockWaitsForResume)
{
    test::Game game({.scene = "Phase_1"});
    game.wait(3.5);
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    const int clock = level->clock().Time_Count();
    leaveAndReturn(game);
    EXPECT_TRUE(game.director().isPaused());
    ASSERT_NE(level->pauseMenu().Pause_Resume_item(), nullptr);
    game.wait(10);
    EXPECT_EQ(level->clock().Time_Count(), clock) << "no time is lost away or after the return";
    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    EXPECT_FALSE(game.director().isPaused());
    game.wait(1);
    EXPECT_EQ(level->clock().Time_Count(), clock - 1);
    EXPECT_EQ(test::countOf(game.logTexts(), "Pause_btn_click_Click...."), 1u);
}

// Going away shows the popup at once, and coming back twice (a platform may say it
// twice) opens no second one.
TEST(PlayInterrupted, OnePopupHoweverOftenItIsInterrupted)
{
    test::Game game({.scene = "Phase_2"});
    game.wait(0.5);
    game.session().background();
    EXPECT_TRUE(game.director().isPaused());
    game.session().background();
    game.session().foreground();
    game.session().foreground();
    EXPECT_EQ(test::countOf(game.logTexts(), "Pause_btn_click_Click...."), 1u);
}

// Touches are dropped during the fade into a level, but the popup still opens, and the
// fade itself waits with the clock.
TEST(PlayInterrupted, DuringTheFadeIntoALevel)
{
    test::Game game({.scene = "Select_File"});
    game.wait(0.5);
    Select_Level = 1; // what the case selection's tap stores
    test::tapNode(game, "Cops_sp");
    game.wait(0.3);
    ASSERT_TRUE(game.director().isFading());
    leaveAndReturn(game);
    EXPECT_TRUE(game.director().isPaused());
    game.wait(3);
    EXPECT_TRUE(game.director().isFading());
    ASSERT_NE(levelOf(game), nullptr);
    EXPECT_EQ(levelOf(game)->clock().Time_Count(), 60);
}

// The out-of-hints popup does not stop the clock; an interruption over it does, and
// back then closes the pause popup first and the out-of-hints popup next.
TEST(PlayInterrupted, OverTheOutOfHintsPopup)
{
    test::Game game({.scene = "Phase_3"});
    game.wait(0.5);
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    HINTS = 0;
    test::tapNode(game, level->hints().Hint_item());
    game.wait(1); // its grow-in
    ASSERT_FALSE(game.director().isPaused());
    const int clock = level->clock().Time_Count();
    leaveAndReturn(game);
    ASSERT_TRUE(game.director().isPaused());
    game.wait(5);
    EXPECT_EQ(level->clock().Time_Count(), clock);
    game.session().back();
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(test::countOf(game.logTexts(), "Hint_Resume_game"), 0u);
    game.session().back();
    EXPECT_EQ(test::countOf(game.logTexts(), "Hint_Resume_game"), 1u);
    EXPECT_FALSE(game.director().isPaused());
}

// Nothing changes where there is no clock to stop.
TEST(PlayInterrupted, ElsewhereNothingChanges)
{
    const auto settle = [](double seconds) { return [seconds](test::Game& game) { game.wait(seconds); }; };
    const auto scan = [](test::Game& game) {
        test::solve(game, *levelOf(game));
        game.wait(2.5);
    };
    const struct {
        const char* name;
        const char* scene;
        std::function<void(test::Game&)> reach;
    } rows[] = {
        {"title", "MainScreen", settle(0.5)},
        {"exit confirmation", "Exit_File", settle(0.5)},
        {"case selection", "Level_Screen", settle(0.5)},
        {"agency selection", "Select_File", settle(0.5)},
        {"game-over overlay", "Phase_3", settle(62)},
        {"evidence scan", "Phase_4", scan},
        {"case solved", "Level_Complite_Screen", settle(0.5)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::Game game({.scene = row.scene});
        row.reach(game);
        const size_t logged = game.logTexts().size();
        leaveAndReturn(game);
        EXPECT_FALSE(game.director().isPaused());
        EXPECT_EQ(game.logTexts().size(), logged);
        EXPECT_EQ(game.runningClass(), row.scene);
    }
}

TEST(ScreenOn, HeldOnlyWhileALevelIsPlayed)
{
    {
        test::Game game;
        EXPECT_FALSE(game.director().wantsScreenOn()) << "the title";
        game.tap(509, 362); // play
        ASSERT_EQ(game.runningClass(), "Level_Screen");
        EXPECT_FALSE(game.director().wantsScreenOn()) << "the case selection";
    }
    test::Game play({.scene = "Phase_1"});
    level::Phase* level = levelOf(play);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(play.director().wantsScreenOn());
    play.session().back(); // the pause popup
    EXPECT_FALSE(play.director().wantsScreenOn());
    play.session().back(); // Resume
    EXPECT_TRUE(play.director().wantsScreenOn());
    play.session().background();
    EXPECT_FALSE(play.director().wantsScreenOn());
    play.session().foreground();
    play.session().back();
    EXPECT_TRUE(play.director().wantsScreenOn());
    play.wait(62);
    ASSERT_NE(level->Gameover_sp(), nullptr);
    EXPECT_FALSE(play.director().wantsScreenOn()) << "play is over";
}

} // namespace
