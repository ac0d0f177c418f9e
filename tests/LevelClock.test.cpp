// The level clock, the game over and the pause switch's hold on both.
#include "LevelPlay.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

struct ClockCase {
    const char* scene;
    const char* gameOverSound;
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.scene; }

class ClockRunsOut : public testing::TestWithParam<ClockCase> {};

// Untouched, the clock reads 00:00 for a second, counts down, ends on 00:00 (not
// 01:00) and the level is lost one second later.
TEST_P(ClockRunsOut, CountsDownToZeroAndLosesTheLevelASecondLater)
{
    test::Game game({.scene = GetParam().scene});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    const size_t start = game.lines().size();

    struct Reading {
        double t;
        const char* label;
        int count;
    };
    const Reading readings[] = {{0.5, "00:00", 60}, {1.0, "00:59", 59}, {59.0, "00:01", 1}, {60.0, "00:00", 0}};
    double now = 0;
    for (const Reading& r : readings) {
        game.wait(r.t - now);
        now = r.t;
        EXPECT_EQ(level->clock().Time_Count_lbl()->text(), r.label) << "at " << r.t << " s";
        EXPECT_EQ(level->clock().Time_Count(), r.count) << "at " << r.t << " s";
    }
    EXPECT_FALSE(level->isScheduled("Show_time"));
    EXPECT_TRUE(level->isScheduled("gameover"));

    game.wait(1.0 - kFrame);
    EXPECT_EQ(level->Gameover_sp(), nullptr);
    game.frames(1);
    ASSERT_NE(level->Gameover_sp(), nullptr);
    EXPECT_EQ(test::countOf(game.logTexts(), "gameover...."), 1u);
    EXPECT_EQ(test::countLines(game, start, {"\"op\":\"admob_interstitial\""}), 1u);
    ASSERT_FALSE(test::effectsPlayed(game).empty());
    EXPECT_EQ(test::effectsPlayed(game).back(), GetParam().gameOverSound);

    // Stopped for good: no more ticks, the label stays, the pulse goes on.
    game.wait(0.1);
    EXPECT_FLOAT_EQ(level->clock().Time_Count_lbl()->scaleX(), 1.1f);
    EXPECT_FLOAT_EQ(level->clock().Time_Count_lbl()->scaleY(), 1.1f);
    game.wait(5);
    EXPECT_EQ(level->clock().Time_Count(), 0);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:00");
    EXPECT_GT(level->clock().Time_Count_lbl()->runningActions(), 0u);
    EXPECT_EQ(test::countOf(game.logTexts(), "gameover...."), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockRunsOut,
                         testing::Values(ClockCase{"Phase_1", "play_btn.mp3"}, ClockCase{"Phase_2", "Button.mp3"},
                                         ClockCase{"Phase_3", "play_btn.mp3"}, ClockCase{"Phase_4", "Button.mp3"},
                                         ClockCase{"Phase_5", "play_btn.mp3"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Two misses bring the score to -10; the overlay grows in from scale 0 to its natural
// size whatever the screen, its buttons placed by the design-space factors.
TEST(GameOver, OverlayGrowsInToNaturalSizeOnEveryScreen)
{
    for (const eng::Size size : {eng::Size{1024, 768}, eng::Size{2048, 1536}, eng::Size{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        test::Game game({.size = size, .scene = "Phase_2"});
        auto* level = game.screen<level::Phase>();
        ASSERT_NE(level, nullptr);
        ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
        ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
        ASSERT_EQ(Is_Level_Score, -10);
        game.wait(0.5);
        ASSERT_NE(level->Gameover_sp(), nullptr);
        EXPECT_EQ(level->Gameover_sp()->z(), 15);
        EXPECT_EQ(level->pauseMenu().Pause_menu()->z(), 20);
        ASSERT_EQ(level->pauseMenu().Pause_menu()->children().size(), 2u);
        EXPECT_EQ(level->pauseMenu().Pause_menu()->children()[0].get(), level->pauseMenu().Pause_Restart_item());
        EXPECT_EQ(level->pauseMenu().Pause_menu()->children()[1].get(), level->pauseMenu().Pause_Home_item());

        // Scale at the end of each 0.1 s step: a wait, then 0.1 0.3 0.6 0.9 1.3 1.0.
        const float steps[] = {0, 0.1f, 0.3f, 0.6f, 0.9f, 1.3f, 1.0f};
        for (float expected : steps) {
            game.wait(0.1);
            for (const eng::Node* node : {static_cast<const eng::Node*>(level->Gameover_sp()),
                                          static_cast<const eng::Node*>(level->pauseMenu().Pause_Restart_item()),
                                          static_cast<const eng::Node*>(level->pauseMenu().Pause_Home_item())}) {
                EXPECT_FLOAT_EQ(node->scaleX(), expected) << node->name();
                EXPECT_FLOAT_EQ(node->scaleY(), expected) << node->name();
            }
        }
        const float sx = size.width / 1024, sy = size.height / 768;
        EXPECT_FLOAT_EQ(level->Gameover_sp()->position().x, 512 * sx);
        EXPECT_FLOAT_EQ(level->Gameover_sp()->position().y, 384 * sy);
        const eng::Vec2 restart = test::centre(level->pauseMenu().Pause_Restart_item()->worldBox());
        const eng::Vec2 home = test::centre(level->pauseMenu().Pause_Home_item()->worldBox());
        EXPECT_NEAR(restart.x, 332 * sx, 0.01);
        EXPECT_NEAR(restart.y, 365 * sy, 0.01);
        EXPECT_NEAR(home.x, 667 * sx, 0.01);
        EXPECT_NEAR(home.y, 370 * sy, 0.01);
    }
}

// After the game over only its own buttons answer: the level, the hint and the pause
// buttons are cut off.
TEST(GameOver, CutsOffTheLevelAndLeavesOnlyItsButtonsAnswering)
{
    test::Game game({.scene = "Phase_1"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    eng::ImageButton* pause = level->pauseMenu().Pause_item();
    eng::ImageButton* hint = level->hints().Hint_item();
    ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    game.wait(0.5 + 0.7);
    ASSERT_NE(level->Gameover_sp(), nullptr);

    ASSERT_NO_FATAL_FAILURE(test::findObject(game, *level, 1));
    EXPECT_EQ(level->search().rightcount(), 0);
    EXPECT_EQ(Is_Level_Score, -10);
    test::tapNode(game, hint);
    test::tapNode(game, pause);
    EXPECT_EQ(HINTS, 3);
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(test::countOf(game.logTexts(), "Get_isHint_Click...."), 0u);
    EXPECT_EQ(test::countOf(game.logTexts(), "Pause_btn_click_Click...."), 0u);

    test::tapNode(game, level->pauseMenu().Pause_Restart_item());
    EXPECT_EQ(test::countOf(game.logTexts(), "restartgame"), 1u);
    auto* fresh = game.screen<level::Phase>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, level);
}

// A game over by score leaves the clock running behind the overlay; when it runs out
// the game over runs again over the first one, whose buttons then stop answering.
TEST(GameOver, ByScoreThenByClockBuildsASecondOverlay)
{
    test::Game game({.scene = "Phase_3"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    const size_t start = game.lines().size();
    game.wait(30);
    ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    game.wait(0.5 - kFrame);
    EXPECT_EQ(level->Gameover_sp(), nullptr);
    game.frames(1);
    ASSERT_NE(level->Gameover_sp(), nullptr);
    const eng::Node* firstPicture = level->Gameover_sp();
    const eng::Node* firstHome = level->pauseMenu().Pause_Home_item();
    const eng::Node* firstMenu = level->pauseMenu().Pause_menu();

    game.wait(29.5 - 1);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:01");
    game.wait(1);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:00");
    EXPECT_EQ(level->Gameover_sp(), firstPicture);
    game.wait(1);
    EXPECT_NE(level->Gameover_sp(), firstPicture);
    EXPECT_NE(level->pauseMenu().Pause_Home_item(), firstHome);
    EXPECT_NE(level->pauseMenu().Pause_menu(), firstMenu);
    EXPECT_EQ(test::countOf(game.logTexts(), "gameover...."), 2u);
    EXPECT_EQ(test::countLines(game, start, {"\"op\":\"admob_interstitial\""}), 2u);
    const std::vector<std::string> effects = test::effectsPlayed(game);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "play_btn.mp3"), 2);

    // The new buttons are still at scale 0: the first Home is the only one there.
    test::tapNode(game, firstHome);
    EXPECT_EQ(test::countOf(game.logTexts(), "clickedHomePopup"), 0u);
    game.wait(0.7);
    test::tapNode(game, level->pauseMenu().Pause_Home_item());
    EXPECT_EQ(test::countOf(game.logTexts(), "clickedHomePopup"), 1u);
}

// The pause freezes the clock, a pending game over and a flight, while touches beside
// the popup still find objects and cost points at once.
TEST(Pause, FreezesTheClockAndPendingTimersWhileTouchesStillScore)
{
    test::Game game({.scene = "Phase_1"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    game.wait(30);
    ASSERT_EQ(level->clock().Time_Count_lbl()->text(), "00:30");
    test::tapNode(game, level->pauseMenu().Pause_item());
    ASSERT_TRUE(game.director().isPaused());
    ASSERT_NE(level->pauseMenu().Pause_Bg_item(), nullptr);

    // Object 4 of case 1 lies left of the popup.
    const eng::Vec2 before = level->search().Finding_Obj_sp(4)->position();
    ASSERT_NO_FATAL_FAILURE(test::findObject(game, *level, 4));
    EXPECT_EQ(level->search().rightcount(), 1);
    EXPECT_EQ(Is_Level_Score, 10);
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    EXPECT_EQ(Is_Level_Score, -10);
    EXPECT_TRUE(level->isScheduled("gameover"));

    game.wait(10);
    EXPECT_EQ(level->clock().Time_Count(), 30);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:30");
    EXPECT_EQ(level->Gameover_sp(), nullptr);
    EXPECT_EQ(level->search().Finding_Obj_sp(4)->position(), before);

    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    EXPECT_FALSE(game.director().isPaused());
    game.wait(0.5 - kFrame);
    EXPECT_EQ(level->Gameover_sp(), nullptr);
    game.frames(1);
    EXPECT_NE(level->Gameover_sp(), nullptr);
    game.wait(0.5);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:29");
    // Parked below the strip 2 s after the find, counted from the resume.
    game.wait(1.1);
    EXPECT_EQ(level->search().Finding_Obj_sp(4)->position(), level->search().Panal_Down_Pos(4));
}

} // namespace
