// Leaving a level: the evidence scan and the case completion, Restart and Home.
#include <algorithm>

#include "LevelPlay.hpp"

namespace {

// One frame at 60 frames a second. A wait of 1 - kFrame stops a single frame short of a full
// second, so the next frame can be pinned as the one in which something happens.
constexpr double kFrame = 1.0 / 60;

// A settings file of a later run in which cases up to 4 are open.
std::string progressFile(const test::TempDir& dir)
{
    // The returned path points into dir, so the TempDir has to outlive the game that uses the
    // file. The caller declares dir before game, and C++ destroys them in the reverse order.
    const std::string path = dir.file("settings.txt");
    eng::SettingsStore store(path);
    store.setBool("isRunMoreThanOnce", true);
    // A stored 4 lies above what cases 1 and 2 write, so the test shows that finishing an early
    // case lowers the progress (4 becomes 2 after Phase_1) instead of keeping the highest value.
    store.setInt("GET_LEVEL_NO", 4);
    return path;
}

// One row per case. In cases 1 to 4 the stored number is that of the next case, so Phase_2 stores
// 3; Phase_5 leaves the progress alone.
struct CompletionCase {
    const char* scene;
    const char* clue;
    int stored; // under "GET_LEVEL_NO"; 0: nothing written
};

// GoogleTest finds this overload by argument-dependent lookup and prints the scene name for the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.scene; }

class Completion : public testing::TestWithParam<CompletionCase> {};

// Seen from the tenth find: the scan at 2 s, the clue growing from 3.5 s to 4.4 s,
// the completion at 7 s with the progress overwritten (cases 1 to 4 only).
TEST_P(Completion, ScanThenCompletionOnTheirTimesWithTheProgressStored)
{
    const CompletionCase& c = GetParam();
    test::TempDir dir;
    test::Game game({.scene = c.scene, .settingsPath = progressFile(dir)});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    // Everything said below about the progress rests on 4 having been loaded from the file, so the
    // test stops here if it was not.
    ASSERT_EQ(Get_Level_No, 4);
    // Output lines from this index on belong to the play itself. The level number is also logged
    // at start-up, and those lines must not be counted as part of the completion.
    const size_t start = game.lines().size();

    // A failed ASSERT inside a helper only returns from that helper. The wrapper turns it into an
    // end of this test, so no later step runs on a half-solved level.
    ASSERT_NO_FATAL_FAILURE(test::solve(game, *level));
    ASSERT_EQ(level->search().rightcount(), 10);
    EXPECT_EQ(test::countOf(game.logTexts(), "you win......"), 1u);
    // A further touch during the wait neither repeats nor postpones the scan.
    game.wait(1);
    // This touch comes 1 s after the tenth find. It logs the win line a second time, but if it
    // also restarted the delay, the scan would come at 3 s and the check at 2 s below would fail.
    ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    EXPECT_EQ(test::countOf(game.logTexts(), "you win......"), 2u);
    // The waits now add up to 2 s less one frame, so the overlay must still be absent here and
    // present after the single frame that follows.
    game.wait(1 - kFrame);
    EXPECT_EQ(level->scan().AV_Bg_sp(), nullptr);
    game.frames(1);
    ASSERT_NE(level->scan().AV_Bg_sp(), nullptr);
    EXPECT_EQ(test::countOf(game.logTexts(), "Evidance_Find_call...."), 1u);
    EXPECT_EQ(test::countLines(game, start, {"\"op\":\"chartboost_video\""}), 1u);
    EXPECT_EQ(game.engine().touches().listenerCount(), 0u);

    // The four overlay sprites, in this order, in front of everything at z 20.
    const auto& children = level->children();
    // The index below subtracts 4 from an unsigned size, which would wrap round with fewer
    // children. With n children, i = 0 reads entry n - 4, the background, and i = 3 reads the last
    // one, the scan line.
    ASSERT_GE(children.size(), 4u);
    const eng::Node* const expected[] = {level->scan().AV_Bg_sp(), level->scan().AV_Screen_sp(), level->scan().Clue_sp(), level->scan().Scan_Line_sp()};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(children[children.size() - 4 + i].get(), expected[i]) << i;
        EXPECT_EQ(expected[i]->z(), 20) << i;
    }
    EXPECT_EQ(level->scan().Clue_sp()->picture(), c.clue);
    EXPECT_EQ(level->scan().AV_Screen_sp()->position(), (eng::Vec2{512, 475}));
    EXPECT_EQ(level->scan().Clue_sp()->position(), (eng::Vec2{497, 389}));
    EXPECT_EQ(level->scan().Clue_sp()->scaleX(), 0);

    // Touches reach nothing that was there, the pause and hint buttons included.
    test::tapNode(game, level->pauseMenu().Pause_item());
    // A button that still answered would give itself away: pausing stops the director, and a hint
    // would take HINTS from 3 to 2.
    test::tapNode(game, level->hints().Hint_item());
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(HINTS, 3);

    // One sample of the animation. A scanY of 0 means that the line's height is not checked at
    // that moment, not that the line is expected at 0.
    struct Frame {
        double t; // from the tenth find
        float scanY;
        float clueScale;
    };
    // The sweep takes 0.7 s each way; the clue has no step at 0.8.
    const Frame frames[] = {{2.7, 300, 0},     {3.4, 480, 0},     {3.5, 0, 0},    {3.6, 0, 0.1f},
                            {4.1, 300, 0.6f},  {4.2, 0, 0.7f},    {4.3, 0, 0.9f}, {4.4, 0, 1.0f},
                            {4.8, 480, 1.0f},  {6.9, 0, 1.0f}};
    // The waits so far make 2 s. Each pass waits only the difference to the next sample, 0.7 s for
    // the first one, so the rows must stay in rising order of time.
    double now = 2;
    for (const Frame& f : frames) {
        game.wait(f.t - now);
        now = f.t;
        EXPECT_FLOAT_EQ(level->scan().Clue_sp()->scaleX(), f.clueScale) << "at " << f.t;
        EXPECT_FLOAT_EQ(level->scan().Clue_sp()->scaleY(), f.clueScale) << "at " << f.t;
        if (f.scanY != 0) {
            EXPECT_NEAR(level->scan().Scan_Line_sp()->position().y, f.scanY, 0.01) << "at " << f.t;
        }
    }
    // At 6.9 s, the last sample, neither the completion line nor the new progress may be there
    // yet; the next 0.1 s brings both.
    EXPECT_EQ(test::countOf(game.logTexts(), "level_Complite...."), 0u);
    EXPECT_EQ(Get_Level_No, 4);
    // The clock starts at 60 and counts whole seconds, so 6.9 s after the finds it has lost six.
    EXPECT_EQ(level->clock().Time_Count(), 54); // the clock runs through the wait and the scan

    game.wait(0.1);
    EXPECT_EQ(test::countOf(game.logTexts(), "level_Complite...."), 1u);
    const std::string written = eng::formatString("\"op\":\"write\",\"key\":\"GET_LEVEL_NO\",\"value\":%d", c.stored);
    const std::string readBack = eng::formatString("\"op\":\"read\",\"key\":\"GET_LEVEL_NO\",\"value\":%d", c.stored);
    const std::vector<std::string> lines = game.lines();
    // This takes the first line of any kind that names the key, a read as well as a write. For
    // cases 1 to 4 it must be the write, with the read directly after it; for case 5 finding
    // nothing proves that the key was not touched at all.
    const auto write = std::find_if(lines.begin() + static_cast<long>(start), lines.end(),
                                    [](const std::string& l) { return l.find("\"key\":\"GET_LEVEL_NO\"") != std::string::npos; });
    // Counted from start only, whereas logTexts further down covers the whole run with its
    // start-up line. That is why the two expected counts can differ.
    const size_t levelLines = test::countLines(game, start, {"\"text\":\"GET_LEVEL_NO==="});
    if (c.stored != 0) {
        ASSERT_NE(write, lines.end());
        EXPECT_NE(write->find(written), std::string::npos) << *write;
        // The write could be the last line of the output, so the line after it is checked to exist
        // before it is read.
        ASSERT_NE(write + 1, lines.end());
        EXPECT_NE((write + 1)->find(readBack), std::string::npos) << *(write + 1);
        EXPECT_EQ(levelLines, 1u);
        EXPECT_EQ(test::countOf(game.logTexts(), eng::formatString("GET_LEVEL_NO===%d", c.stored)),
                  c.stored == 4 ? 2u : 1u); // start-up logged the 4 stored before
        EXPECT_EQ(Get_Level_No, c.stored);
        EXPECT_EQ(game.engine().settings().getInt("GET_LEVEL_NO"), c.stored);
    } else {
        EXPECT_EQ(write, lines.end());
        EXPECT_EQ(levelLines, 0u);
        EXPECT_EQ(Get_Level_No, 4);
        EXPECT_EQ(game.engine().settings().getInt("GET_LEVEL_NO"), 4);
    }
    // The comma after the 7 belongs to the fragment: it keeps a time such as 7.5 from matching.
    EXPECT_EQ(test::countLines(game, start, {"\"t\":7,", "\"op\":\"effect_play\"", "\"file\":\"play_btn.mp3\""}), 1u);
    EXPECT_EQ(test::countLines(game, start, {"\"op\":\"replace\"", "\"scene\":\"Level_Complite_Screen\""}), 1u);
    EXPECT_EQ(game.runningClass(), "Level_Complite_Screen");
}

// The last argument names each test after its scene, so a failure reads as Phase_3 rather than as
// an index. The names must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Completion,
                         testing::Values(CompletionCase{"Phase_1", "Clue_phase_1.png", 2},
                                         CompletionCase{"Phase_2", "Clue_phase_2.png", 3},
                                         CompletionCase{"Phase_3", "Clue_phase_3.png", 4},
                                         CompletionCase{"Phase_4", "Clue_phase_4.png", 5},
                                         CompletionCase{"Phase_5", "Clue_phase_5.png", 0}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The scan overlay on a screen that is not 1024 x 768: the clue ends at its natural
// size while the rest follows the factors.
TEST(Completion, ScanOverlayFollowsTheFactorsButTheClueEndsAtScaleOne)
{
    // Twice 1024 x 768 in both directions, so both factors are 2.
    test::Game game({.size = {2048, 1536}, .scene = "Phase_2"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(test::solve(game, *level));
    // 4.5 s after the finds, just past the clue's last step at 4.4 s.
    game.wait(2 + 2.5);
    ASSERT_NE(level->scan().Clue_sp(), nullptr);
    EXPECT_FLOAT_EQ(level->scan().Clue_sp()->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(level->scan().AV_Bg_sp()->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(level->scan().Scan_Line_sp()->scaleY(), 2.0f);
    EXPECT_EQ(level->scan().AV_Bg_sp()->position(), (eng::Vec2{1024, 768}));
    // The clue's place does follow the factors, 497 * 2 = 994 and 389 * 2 = 778; only its size
    // does not.
    EXPECT_EQ(level->scan().Clue_sp()->position(), (eng::Vec2{994, 778}));
}

// What differs between the cases when the pause popup is used: the way to the new level and the
// sound of each of the three presses.
struct RestartCase {
    const char* scene;
    bool fades;
    const char* pauseSound;
    const char* resumeSound;
    const char* restartSound;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.scene; }

class Restart : public testing::TestWithParam<RestartCase> {};

// Restart from the pause popup: case 1 at once, the others through a fade; the new
// level starts over and runs (the pause is off).
TEST_P(Restart, StartsTheSameCaseAfreshUnpaused)
{
    const RestartCase& c = GetParam();
    test::Game game({.scene = c.scene});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    const size_t start = game.lines().size();
    // The wait, the find and the hint move the clock, the score and the hints off their starting
    // values. Without them the checks on the new level would pass even if nothing had been reset.
    game.wait(10);
    ASSERT_NO_FATAL_FAILURE(test::findObject(game, *level, 1));
    test::tapNode(game, level->hints().Hint_item());
    ASSERT_EQ(HINTS, 2);
    ASSERT_EQ(Is_Level_Score, 10);

    test::tapNode(game, level->pauseMenu().Pause_item());
    ASSERT_TRUE(game.director().isPaused());
    EXPECT_EQ(test::effectsPlayed(game).back(), c.pauseSound);
    test::tapNode(game, level->pauseMenu().Pause_Restart_item());

    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(test::countOf(game.logTexts(), "restartgame"), 1u);
    EXPECT_EQ(test::effectsPlayed(game).back(), c.restartSound);
    EXPECT_EQ(game.director().isFading(), c.fades);
    EXPECT_EQ(test::countLines(game, start, {c.fades ? "\"op\":\"fade\"" : "\"op\":\"replace\"", "\"scene\":\"" + std::string(c.scene) + "\""}), 1u);
    // The checks go on with the new level. The old pointer is only compared after this, not
    // followed, since its screen has been left.
    auto* fresh = game.screen<level::Phase>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, level);
    EXPECT_EQ(fresh->className(), c.scene);
    EXPECT_EQ(fresh->clock().Time_Count(), 60);
    EXPECT_EQ(fresh->search().rightcount(), 0);
    EXPECT_EQ(HINTS, 3);
    EXPECT_EQ(Is_Level_Score, 0);
    // The label lags behind the counter: it reads 00:00 while the count is already 60, and shows a
    // real time only after the first second.
    EXPECT_EQ(fresh->clock().Time_Count_lbl()->text(), "00:00");
    game.wait(1);
    EXPECT_EQ(fresh->clock().Time_Count_lbl()->text(), "00:59");
}

// Resume from the pause popup: the same line as Restart, the pause off, the popup's
// four buttons moved far outside the screen.
TEST_P(Restart, ResumeMovesThePopupAwayAndRunsOn)
{
    const RestartCase& c = GetParam();
    // The factors differ, 1280 / 1024 = 1.25 across and 720 / 768 = 0.9375 up, so a mix-up of the
    // two axes would show.
    test::Game game({.size = {1280, 720}, .scene = c.scene});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    test::tapNode(game, level->pauseMenu().Pause_item());
    const eng::Node* const buttons[] = {level->pauseMenu().Pause_Bg_item(), level->pauseMenu().Pause_Resume_item(), level->pauseMenu().Pause_Restart_item(),
                                        level->pauseMenu().Pause_Home_item()};
    // Centres in 1024 x 768 units, scaled by the checks below: the first becomes 514 * 1.25 =
    // 642.5 and 389 * 0.9375 = 364.6875.
    const eng::Vec2 centres[] = {{514, 389}, {332, 365}, {667, 375}, {502, 205}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(buttons[i], nullptr);
        EXPECT_EQ(level->pauseMenu().Pause_menu()->children()[i].get(), buttons[i]);
        const eng::Vec2 at = test::centre(buttons[i]->worldBox());
        EXPECT_NEAR(at.x, centres[i].x * 1.25, 0.01) << buttons[i]->name();
        EXPECT_NEAR(at.y, centres[i].y * 0.9375, 0.01) << buttons[i]->name();
        EXPECT_FLOAT_EQ(buttons[i]->scaleX(), 1.25f);
    }
    // Three seconds pass under the pause. The clock must ignore them: one second after Resume it
    // shows 00:59, not 00:56.
    game.wait(3);
    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(test::countOf(game.logTexts(), "restartgame"), 1u);
    EXPECT_EQ(test::effectsPlayed(game).back(), c.resumeSound);
    for (const eng::Node* button : buttons) {
        // The shift goes through the factors as well, to 125000 and 9375. The buttons are moved,
        // not removed, so the pointers taken before the press can still be read.
        EXPECT_EQ(button->position(), (eng::Vec2{100000 * 1.25f, 10000 * 0.9375f})) << button->name();
    }
    EXPECT_EQ(game.runningClass(), c.scene);
    game.wait(1);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:59");
}

INSTANTIATE_TEST_SUITE_P(Cases, Restart,
                         testing::Values(RestartCase{"Phase_1", false, "play_btn.mp3", "Button.mp3", "Button.mp3"},
                                         RestartCase{"Phase_2", true, "play_btn.mp3", "Button.mp3", "Button.mp3"},
                                         RestartCase{"Phase_3", true, "play_btn.mp3", "play_btn.mp3", "Button_press.mp3"},
                                         RestartCase{"Phase_4", true, "Button.mp3", "Button.mp3", "Button.mp3"},
                                         RestartCase{"Phase_5", true, "Button.mp3", "Button.mp3", "Button.mp3"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Home from the pause popup and from the game-over overlay: the sound, the line, the
// pause off and a one-second fade to the main screen.
TEST(Home, LeavesForTheMainScreenWithThePauseOff)
{
    // Both ways out end on the same member, Pause_Home_item, which the popup and the game-over
    // overlay each fill with their own button.
    enum class From { PausePopup, GameOver };
    for (const From from : {From::PausePopup, From::GameOver}) {
        SCOPED_TRACE(from == From::PausePopup ? "pause popup" : "game over");
        test::Game game({.scene = "Phase_4"});
        auto* level = game.screen<level::Phase>();
        ASSERT_NE(level, nullptr);
        const size_t start = game.lines().size();
        if (from == From::PausePopup) {
            test::tapNode(game, level->pauseMenu().Pause_item());
            ASSERT_TRUE(game.director().isPaused());
        } else {
            // In this case two wrong touches bring up the game-over overlay. The wait of 1.2 s
            // lets it appear before its Home button is tapped.
            ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
            ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
            game.wait(0.5 + 0.7);
        }
        // Getting this far may already have played effects, so the count is taken just before the
        // press; the one new entry then sits at index effectsBefore.
        const size_t effectsBefore = test::effectsPlayed(game).size();
        test::tapNode(game, level->pauseMenu().Pause_Home_item());
        EXPECT_FALSE(game.director().isPaused());
        EXPECT_EQ(test::countOf(game.logTexts(), "clickedHomePopup"), 1u);
        ASSERT_EQ(test::effectsPlayed(game).size(), effectsBefore + 1);
        EXPECT_EQ(test::effectsPlayed(game)[effectsBefore], "Button.mp3");
        EXPECT_EQ(test::countLines(game, start, {"\"op\":\"fade\"", "\"scene\":\"MainScreen\""}), 1u);
        EXPECT_EQ(game.runningClass(), "MainScreen");
        EXPECT_TRUE(game.director().isFading());
        game.wait(1);
        EXPECT_FALSE(game.director().isFading());
    }
}

} // namespace
