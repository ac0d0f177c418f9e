// The whole game played by taps from start-up: every change of scene in the game's
// scene table, a player through the five cases, progress across a restart, and the
// sound switch carried from the main screen into a level and back.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LevelPlay.hpp"
#include "MenuEvents.hpp"

namespace {

using Sigs = std::vector<std::string>;
using Steps = std::function<void(test::Game&)>;

enum class Agency { Police, Fbi };

constexpr double kBetweenFinds = 1.0; // a player's pace; the clock has 60 s

// A settings file of a game run before with cases 1 to `unlocked` open; 1 is a
// fresh installation.
std::string progressFile(const test::TempDir& dir, int unlocked)
{
    const std::string path = dir.file("settings.txt");
    if (unlocked > 1) {
        eng::SettingsStore store(path);
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("GET_LEVEL_NO", unlocked);
    }
    return path;
}

void tapName(test::Game& game, const std::string& name) { test::tapNode(game, game.node(name)); }

// ---- The road, one tap at a time

// Main screen: play, then the card of case k, then the fade to the agency selection.
void openCase(test::Game& game, int k)
{
    ASSERT_EQ(game.runningClass(), "MainScreen");
    tapName(game, "Play_btn_sp");
    tapName(game, "Touch_area_sp." + std::to_string(k));
    game.wait(1);
}

void chooseAgency(test::Game& game, Agency agency)
{
    ASSERT_EQ(game.runningClass(), "Select_File");
    tapName(game, agency == Agency::Police ? "Cops_sp" : "Fbi_sp");
    game.wait(1);
}

// Taps the ten objects in opening order, each where only it can be hit in its live
// box, a second apart. `taps` receives the points.
void findAll(test::Game& game, std::vector<eng::Vec2>* taps = nullptr)
{
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr) << game.runningClass();
    for (int k = 1; k <= level::kObjects; ++k) {
        if (k > 1) game.wait(kBetweenFinds);
        const std::optional<eng::Vec2> at =
            test::freePoint(*level, level->search().Finding_Obj_sp(k)->worldBox(), test::obstacles(*level, k));
        ASSERT_TRUE(at.has_value()) << level->className() << " object " << k;
        game.tap(at->x, at->y);
        if (taps) taps->push_back(*at);
    }
    ASSERT_EQ(level->search().rightcount(), 10);
}

// The ten finds, then the scan (2 s) and the completion (5 s later).
void solveCase(test::Game& game)
{
    ASSERT_NO_FATAL_FAILURE(findAll(game));
    game.wait(7);
    ASSERT_EQ(game.runningClass(), "Level_Complite_Screen");
}

void toLevel(test::Game& game, int k, Agency agency)
{
    ASSERT_NO_FATAL_FAILURE(openCase(game, k));
    ASSERT_NO_FATAL_FAILURE(chooseAgency(game, agency));
    ASSERT_EQ(game.runningClass(), "Phase_" + std::to_string(k));
}

Steps tap(std::string name)
{
    return [name](test::Game& game) { tapName(game, name); };
}

// Everything the scene table is about: the scene events and the process exit.
Sigs sceneEvents(const std::vector<std::string>& lines)
{
    Sigs events;
    for (const std::string& s : test::signatures(lines)) {
        if (s.rfind("scene ", 0) == 0 || s.rfind("exit ", 0) == 0) events.push_back(s);
    }
    return events;
}

// ---- The scene table

struct Transition {
    std::string name;
    int unlocked;     // cases open in the settings before start-up
    Steps before;     // taps from start-up to the state before; empty: none
    Steps trigger;    // empty: the start-up itself
    Sigs events;      // scene and exit events of the trigger
    std::string runs; // running class afterwards; empty: the process has ended
};

std::vector<Transition> transitions()
{
    const Steps toExit = [](test::Game& g) {
        tapName(g, "Exit_btn_sp");
        g.wait(1); // grown in
    };
    const auto levelThen = [](int k, Agency agency, Steps then) -> Steps {
        return [=](test::Game& g) {
            ASSERT_NO_FATAL_FAILURE(toLevel(g, k, agency));
            then(g);
        };
    };
    const Steps pause = tap("Pause_item");
    const Steps outOfHints = [](test::Game& g) {
        for (int press = 0; press < 4; ++press) tapName(g, "Hint_item");
        g.wait(0.7); // grown in
    };
    const auto solved = [](int k) -> Steps {
        return [k](test::Game& g) {
            ASSERT_NO_FATAL_FAILURE(toLevel(g, k, Agency::Fbi));
            ASSERT_NO_FATAL_FAILURE(solveCase(g));
        };
    };
    const Steps waitForCompletion = [](test::Game& g) { g.wait(7); };

    std::vector<Transition> rows = {
        {"start-up", 1, {}, {}, {"scene run MainScreen"}, "MainScreen"},
        {"main screen, play", 1, {}, tap("Play_btn_sp"), {"scene replace Level_Screen"}, "Level_Screen"},
        {"main screen, exit", 1, {}, tap("Exit_btn_sp"), {"scene replace Exit_File"}, "Exit_File"},
        {"exit confirmation, no", 1, toExit, tap("Exit_No_btn"), {"scene replace MainScreen"}, "MainScreen"},
        {"exit confirmation, yes", 1, toExit, tap("Exit_Yes_btn"), {"scene end Exit_File", "exit 0"}, ""},
        {"case selection, open case 3", 3, tap("Play_btn_sp"), tap("Touch_area_sp.3"), {"scene fade Select_File"},
         "Select_File"},
        {"level, Home", 2, levelThen(2, Agency::Police, pause), tap("Pause_Home_item"), {"scene fade MainScreen"},
         "MainScreen"},
        {"level case 1, out-of-hints Home", 1, levelThen(1, Agency::Police, outOfHints), tap("Out_Of_Hint_Home_item"),
         {"scene push Level_Screen"}, "Level_Screen"},
        {"level, case completed", 1, levelThen(1, Agency::Fbi, [](test::Game& g) { findAll(g); }), waitForCompletion,
         {"scene replace Level_Complite_Screen"}, "Level_Complite_Screen"},
        {"case solved 1, Next", 1, solved(1), tap("Next_lvl_btn"), {"scene replace Select_File"}, "Select_File"},
        {"case solved 3, Next", 3, solved(3), tap("Next_lvl_btn"), {"scene replace Select_File"}, "Select_File"},
        {"case solved 4, Next", 4, solved(4), tap("Next_lvl_btn"), {"scene replace MainScreen"}, "MainScreen"},
        {"case solved 5, Next", 5, solved(5), tap("Next_lvl_btn"), {"scene replace MainScreen"}, "MainScreen"},
        {"case solved, Home", 1, solved(1), tap("Home_btn"), {"scene replace MainScreen"}, "MainScreen"},
    };
    for (int k = 1; k <= 5; ++k) {
        const std::string level = "Phase_" + std::to_string(k);
        const Steps atAgency = [k](test::Game& g) { openCase(g, k); };
        rows.push_back({"agency, police, case " + std::to_string(k), k, atAgency, tap("Cops_sp"),
                        {"scene fade " + level}, level});
        rows.push_back({"agency, FBI, case " + std::to_string(k), k, atAgency, tap("Fbi_sp"),
                        {"scene replace " + level}, level});
        // Case 1 restarts at once, the others through a fade.
        rows.push_back({"level, Restart, case " + std::to_string(k), k, levelThen(k, Agency::Fbi, pause),
                        tap("Pause_Restart_item"), {std::string(k == 1 ? "scene replace " : "scene fade ") + level},
                        level});
    }
    return rows;
}

TEST(MainPathScenes, EachTransitionOfTheSceneTableByTaps)
{
    for (const Transition& row : transitions()) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        test::Game game({.settingsPath = progressFile(dir, row.unlocked)});
        if (row.before) {
            ASSERT_NO_FATAL_FAILURE(row.before(game));
        }
        if (row.trigger) {
            game.takeLines();
            ASSERT_NO_FATAL_FAILURE(row.trigger(game));
        }
        EXPECT_EQ(sceneEvents(game.takeLines()), row.events);
        if (row.runs.empty()) {
            EXPECT_TRUE(game.session().hasExited());
            EXPECT_EQ(game.session().exitStatus(), 0);
        } else {
            EXPECT_FALSE(game.session().hasExited());
            EXPECT_EQ(game.runningClass(), row.runs);
        }
    }
}

// ---- A player through the five cases

// Title, play, the card, an agency, ten finds, the scan, the solved screen, Next:
// Next leads through the agency selection to cases 2 to 4, and home after case 4,
// where the player opens case 5 from its card. On a 4:3 and a 16:9 screen.
void playTheFiveCases(eng::Size size)
{
    struct Row {
        int k;
        Agency agency;
        const char* afterNext;
    };
    const Row rows[] = {{1, Agency::Police, "Select_File"}, {2, Agency::Fbi, "Select_File"},
                        {3, Agency::Police, "Select_File"}, {4, Agency::Fbi, "MainScreen"},
                        {5, Agency::Police, "MainScreen"}};
    test::Game game({.size = size});
    game.wait(3); // the title is in and its particles run
    for (const Row& row : rows) {
        SCOPED_TRACE("case " + std::to_string(row.k));
        if (game.runningClass() == "MainScreen") {
            ASSERT_NO_FATAL_FAILURE(openCase(game, row.k));
        }
        ASSERT_EQ(Select_Level, row.k);
        ASSERT_NO_FATAL_FAILURE(chooseAgency(game, row.agency));
        ASSERT_EQ(game.runningClass(), "Phase_" + std::to_string(row.k));
        ASSERT_NO_FATAL_FAILURE(solveCase(game));
        EXPECT_EQ(Get_Level_No, std::min(row.k + 1, 5));
        tapName(game, "Next_lvl_btn");
        ASSERT_EQ(game.runningClass(), row.afterNext);
    }
    EXPECT_EQ(game.engine().settings().getInt("GET_LEVEL_NO"), 5);
    EXPECT_EQ(Select_Level, 5);
    tapName(game, "Play_btn_sp");
    ASSERT_EQ(game.runningClass(), "Level_Screen");
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(game.node("Case_" + std::to_string(k) + "_sp")->opacity(), 255);
        if (k > 1) {
            EXPECT_FALSE(game.node("lock_Case_" + std::to_string(k) + "_sp")->isVisible());
        }
    }
}

TEST(MainPathPlayer, SolvesTheFiveCasesInOrderAndEndsWithEveryCaseOpen)
{
    for (const eng::Size size : {eng::Size{1024, 768}, eng::Size{1280, 720}}) {
        SCOPED_TRACE(size.width);
        playTheFiveCases(size);
    }
}

// What the n-th find of object k writes. Its three steps run in an order fixed per
// object: particle (p), animation (a), score (s).
void appendFind(Sigs& out, int k, int n, eng::Vec2 at)
{
    static const char* const kStepOrder[] = {"", "pas", "pas", "asp", "asp", "pas", "pas", "asp", "pas", "asp", "asp"};
    const std::string score = std::to_string(10 * n);
    for (const char* step = kStepOrder[k]; *step; ++step) {
        if (*step == 'p') out.push_back("log Touch_Right_Object_Plist");
        if (*step == 'a') {
            out.push_back("log Set_All_Real_Object_Touch_Action....Get_Level_No==0");
            out.push_back("log rightcount=" + std::to_string(n));
        }
        if (*step == 's') {
            out.insert(out.end(), {"log Is_Level_1_Score=" + score, "settings write SET_LEVEL_SCORE " + score,
                                   "settings read SET_LEVEL_SCORE " + score, "log Is_Level_Score===" + score});
        }
    }
    out.insert(out.end(), {"audio effects_stop", "audio effect_play Right_object_Sound.mp3"});
    if (n == 10) out.push_back("log you win......");
    out.push_back("log " + eng::formatString("Toched Ended...:Point(POSX*%3.0f,POSY*%3.0f)", at.x, at.y));
}

// Case 1 from the police tap to the case solved screen: music, effects, advertisement
// calls, settings and log lines, all in order.
TEST(MainPathPlayer, CaseOneFromTheAgencyTapToTheSolvedScreenInOrder)
{
    test::Game game;
    ASSERT_NO_FATAL_FAILURE(openCase(game, 1));
    game.takeLines();
    ASSERT_NO_FATAL_FAILURE(chooseAgency(game, Agency::Police));
    std::vector<eng::Vec2> taps;
    ASSERT_NO_FATAL_FAILURE(findAll(game, &taps));
    game.wait(7);

    Sigs expected = {
        // The agency restarts the menu music; the level build starts none.
        "audio effects_stop",
        "audio music_stop",
        "audio music_play mysterious_bg_1.mp3",
        "scene fade Phase_1",
        "log Toched Ended...:Point(POSX*255,POSY*290)",
    };
    for (int k = 1; k <= 10; ++k) appendFind(expected, k, k, taps[static_cast<size_t>(k - 1)]);
    expected.insert(expected.end(), {
        "bridge chartboost_video",
        "log Evidance_Find_call....",
        "log level_Complite....",
        "settings write GET_LEVEL_NO 2",
        "settings read GET_LEVEL_NO 2",
        "log GET_LEVEL_NO===2",
        "settings read Select_Level 1", // the solved screen's build
        "log Select_Level :1",
        "scene replace Level_Complite_Screen",
        "audio effects_stop",
        "audio effect_play play_btn.mp3",
    });
    EXPECT_EQ(test::signatures(game.takeLines()), expected);
    EXPECT_EQ(game.runningClass(), "Level_Complite_Screen");
}

// ---- Progress across a restart

TEST(MainPathProgress, SolvedCasesSurviveARestartWithTheSameSettingsFile)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        test::Game game({.settingsPath = path});
        ASSERT_NO_FATAL_FAILURE(toLevel(game, 1, Agency::Police));
        ASSERT_NO_FATAL_FAILURE(solveCase(game));
        tapName(game, "Next_lvl_btn");
        ASSERT_NO_FATAL_FAILURE(chooseAgency(game, Agency::Fbi));
        ASSERT_EQ(game.runningClass(), "Phase_2");
        ASSERT_NO_FATAL_FAILURE(solveCase(game));
        ASSERT_EQ(Get_Level_No, 3);
    }
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Get_Level_No, 3);
    EXPECT_EQ(game.logTexts().front(), "GET_LEVEL_NO===3");
    EXPECT_EQ(game.linesWith({"\"op\":\"write\",\"key\":\"GET_LEVEL_NO\""}).size(), 0u); // not seeded again
    tapName(game, "Play_btn_sp");
    ASSERT_EQ(game.runningClass(), "Level_Screen");
    for (int k = 2; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const bool open = k <= 3;
        EXPECT_EQ(game.node("Case_" + std::to_string(k) + "_sp")->opacity(), open ? 255 : 250);
        EXPECT_EQ(game.node("lock_Case_" + std::to_string(k) + "_sp")->isVisible(), !open);
    }
    tapName(game, "Touch_area_sp.3");
    EXPECT_EQ(game.runningClass(), "Select_File");
    EXPECT_EQ(Select_Level, 3);
}

// ---- The sound switch across screens

// Off on the main screen: the road into a level and everything played there is
// silent and starts no music; the fresh main screen keeps both volumes at 0. On
// again: the volumes come back with the click, and the road plays as usual.
TEST(MainPathSound, OffOnTheMainScreenSilencesALevelUntilTurnedOnAgain)
{
    test::Game game;
    tapName(game, "Sound_btn_sp");
    ASSERT_EQ(MUSIC, 0);
    game.takeLines();
    ASSERT_NO_FATAL_FAILURE(toLevel(game, 1, Agency::Police));
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(test::findObject(game, *level, 1));
    ASSERT_NO_FATAL_FAILURE(test::miss(game, *level));
    test::tapNode(game, level->hints().Hint_item());
    test::tapNode(game, level->pauseMenu().Pause_item());
    ASSERT_TRUE(game.director().isPaused());
    test::tapNode(game, level->pauseMenu().Pause_Home_item());
    game.wait(1);
    ASSERT_EQ(game.runningClass(), "MainScreen");
    EXPECT_EQ(Is_Level_Score, 5);
    EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "audio "),
              (Sigs{"audio effects_volume 0", "audio music_volume 0"})); // the fresh main screen's build

    tapName(game, "Sound_btn_sp");
    ASSERT_EQ(MUSIC, 1);
    EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "audio "),
              (Sigs{"audio effects_volume 1", "audio music_volume 1", "audio effects_stop",
                    "audio effect_play Button.mp3"}));

    ASSERT_NO_FATAL_FAILURE(toLevel(game, 1, Agency::Police));
    ASSERT_NO_FATAL_FAILURE(test::findObject(game, *game.screen<level::Phase>(), 1));
    EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "audio "),
              (Sigs{"audio effects_stop", "audio music_stop", "audio music_play mysterious_level_bg_1.mp3", // case selection
                    "audio effects_stop", "audio effect_play play_btn.mp3",                                 // play
                    "audio effects_stop", "audio effect_play Button.mp3",                                   // case card
                    "audio effects_stop", "audio music_stop", "audio music_play mysterious_bg_1.mp3",       // agency
                    "audio effects_stop", "audio effect_play Right_object_Sound.mp3"}));                    // a find
}

} // namespace
