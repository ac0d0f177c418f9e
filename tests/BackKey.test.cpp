// The back key on every screen, as the runner's `back` delivers it: where the screen
// has a button for going back it is that button's tap, with everything the tap does;
// the case and agency selections, which have none, go to the screen before them the
// way the game came from there.
#include <fstream>
#include <functional>

#include "HeadlessBinary.hpp"
#include "LevelPlay.hpp"

namespace {

struct Row {
    const char* name;
    const char* scene;                          // where the game starts
    std::function<void(test::Game&)> reach;     // then what the player did
    const char* after;                          // the running screen after back
    const char* logged;                         // the game's log line back gives; "" none
    bool paused;                                // the pause switch after back
    bool fades;                                 // back started a fade
};

level::Phase& levelOf(test::Game& game)
{
    auto* level = game.screen<level::Phase>();
    EXPECT_NE(level, nullptr);
    return *level;
}

void outOfHints(test::Game& game)
{
    game.wait(0.5);
    HINTS = 0;
    test::tapNode(game, levelOf(game).hints().Hint_item());
    game.wait(1); // its grow-in
}

void pausePopup(test::Game& game)
{
    game.wait(0.5);
    test::tapNode(game, levelOf(game).pauseMenu().Pause_item());
}

void evidenceScan(test::Game& game)
{
    game.wait(0.5);
    test::solve(game, levelOf(game));
    game.wait(2.5); // the scan starts 2 s after the tenth find
    ASSERT_NE(levelOf(game).scan().AV_Bg_sp(), nullptr);
}

TEST(BackKey, OnEveryScreenGoesBackTheWayItsButtonOrItsPathDoes)
{
    const auto settle = [](double seconds) { return [seconds](test::Game& game) { game.wait(seconds); }; };
    const Row rows[] = {
        {"title: the exit confirmation", "", settle(0.5), "Exit_File", "Exit_btn_call....", false, false},
        {"exit confirmation: No", "Exit_File", settle(1), "MainScreen", "restartgame", false, false},
        {"case selection: the title at once", "Level_Screen", settle(0.5), "MainScreen", "", false, false},
        {"agency selection: the case selection through a fade", "Select_File", settle(0.5), "Level_Screen", "",
         false, true},
        {"level in play: the pause popup", "Phase_1", settle(0.5), "Phase_1", "Pause_btn_click_Click....", true,
         false},
        {"pause popup: Resume", "Phase_2", pausePopup, "Phase_2", "restartgame", false, false},
        {"out-of-hints popup: its Resume", "Phase_3", outOfHints, "Phase_3", "Hint_Resume_game", false, false},
        {"game-over overlay: Home", "Phase_4", settle(62), "MainScreen", "clickedHomePopup", false, true},
        {"evidence scan: nothing", "Phase_5", evidenceScan, "Phase_5", "", false, false},
        {"case solved: Home", "Level_Complite_Screen", settle(2), "MainScreen", "clickedHomePopup", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::Game game({.scene = row.scene});
        ASSERT_TRUE(game.started());
        row.reach(game);
        const std::vector<std::string> before = game.logTexts();
        game.session().back();
        std::vector<std::string> logged = game.logTexts();
        logged.erase(logged.begin(), logged.begin() + static_cast<long>(before.size()));
        EXPECT_EQ(game.runningClass(), row.after);
        EXPECT_EQ(game.director().isFading(), row.fades);
        EXPECT_EQ(game.director().isPaused(), row.paused);
        if (*row.logged) {
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.front(), row.logged);
        } else {
            EXPECT_TRUE(logged.empty()) << logged.front();
        }
    }
}

// Back twice in a level: the popup it opened is closed by the next, and the same level
// plays on with its clock held in between.
TEST(BackKey, InALevelPausesAndResumesTheSameLevel)
{
    test::Game game({.scene = "Phase_3"});
    game.wait(0.5);
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    game.session().back();
    const int clock = level->clock().Time_Count();
    game.wait(5);
    EXPECT_EQ(level->clock().Time_Count(), clock) << "the clock stops while paused";
    game.session().back();
    game.wait(1);
    EXPECT_EQ(game.screen<level::Phase>(), level);
    EXPECT_EQ(level->clock().Time_Count(), clock - 1);
}

// A closed out-of-hints popup is not back's: back pauses as in play.
TEST(BackKey, AClosedOutOfHintsPopupIsLeftAlone)
{
    test::Game game({.scene = "Phase_1"});
    outOfHints(game);
    game.session().back();
    ASSERT_FALSE(game.director().isPaused());
    game.session().back();
    EXPECT_TRUE(game.director().isPaused());
    EXPECT_EQ(test::countOf(game.logTexts(), "Hint_Resume_game"), 1u);
    EXPECT_EQ(test::countOf(game.logTexts(), "Pause_btn_click_Click...."), 1u);
}

// No touch begins during a fade, so back waits for its end on every screen: the ones
// without a button too. Mashed back goes one screen back, not two.
TEST(BackKey, DuringAFadeNothingHappens)
{
    test::Game game({.scene = "Level_Screen"});
    game.wait(0.5);
    test::tapNode(game, "Touch_area_sp.1"); // case 1: a fade into the agency selection
    game.wait(0.3);
    ASSERT_TRUE(game.director().isFading());
    game.session().back();
    game.wait(1);
    ASSERT_EQ(game.runningClass(), "Select_File");
    ASSERT_FALSE(game.director().isFading());
    game.session().back(); // a fade back into the case selection
    game.wait(0.3);
    game.session().back();
    game.wait(1);
    EXPECT_EQ(game.runningClass(), "Level_Screen");
}

// The script command: parsed, run in order, and the title's back printed as the scene
// change it asks for.
TEST(BackKey, TheRunnersBackCommand)
{
    test::TempDir dir;
    const std::string script = dir.file("back.txt");
    std::ofstream(script) << "wait 0.5\nback\nwait 1\nback\nstate\n";
    const test::Outcome run = test::runHeadless(dir, script, dir.file("settings.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("{\"t\":0.5,\"kind\":\"scene\",\"op\":\"replace\",\"scene\":\"Exit_File\"}"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("{\"t\":1.5,\"kind\":\"scene\",\"op\":\"replace\",\"scene\":\"MainScreen\"}"),
              std::string::npos)
        << run.out;
}

} // namespace
