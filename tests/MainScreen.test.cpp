// The main screen: its build at start-up, its timeline, its five hit areas and the
// sound toggle, played through the headless session.
#include <map>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "MenuEvents.hpp"
#include "platform/Bridge.hpp"
#include "screens/MainScreen.hpp"

namespace {

using screens::MainScreen;
using Sigs = std::vector<std::string>;

using test::kSx;
using test::kSy;
using test::kWide;

using test::centreOf;

using test::tapNode;

// Sound off on the main screen, then out through the exit confirmation and back: a
// fresh main screen built with MUSIC at 0.
void rebuildWithSoundOff(test::Game& game)
{
    tapNode(game, "Sound_btn_sp");
    ASSERT_EQ(MUSIC, 0);
    tapNode(game, "Exit_btn_sp");
    game.wait(1);
    tapNode(game, "Exit_No_btn");
    ASSERT_EQ(game.runningClass(), "MainScreen");
}

std::string shareTexts() { return "[\"Veltrane\",\"" + platform::storeLink() + "\",\"\",\"\",\"\"]"; }

// ---- Build

TEST(MainScreenBuild, StartUpAsksForAdsAndStartsTheMusicBeforeRestoringProgress)
{
    test::Game game;
    const Sigs expected = {
        "bridge admob_banner 1",
        "bridge admob_interstitial",
        "audio effects_stop",
        "audio music_stop",
        "audio music_play mysterious_bg_1.mp3",
        "audio effects_volume 1",
        "audio music_volume 1",
        "settings read isRunMoreThanOnce 0",
        "settings write isRunMoreThanOnce 1",
        "settings write GET_LEVEL_NO 1",
        "settings read GET_LEVEL_NO 1",
        "log GET_LEVEL_NO===1",
        "settings write get_Hints 3",
        "settings read get_Hints 3",
        "log HINTSssss :3",
        "settings write Select_Level 0",
        "settings read Select_Level 0",
        "log Select_Level :0",
        "scene run MainScreen",
    };
    EXPECT_EQ(test::signatures(game.takeLines()), expected);
    EXPECT_EQ(game.runningClass(), "MainScreen");
}

// Every picture follows the factors in x and y; particle systems are not scaled; the
// hit areas sit on their buttons, five times "CloseNormal.png" each way.
TEST(MainScreenBuild, PlacesEveryNodeInDesignSpace)
{
    struct Row {
        const char* name;
        float x, y;
        int z;
        float scale; // times the factors; 0: not scaled
    };
    const Row rows[] = {
        {"Bg_sp", 512, 384, 0, 1},          {"Bg_particle", 497, -50, 0, 0},
        {"Empty_1_sp", 340, 516, 0, 1},     {"Empty_2_sp", 664, 530, 0, 1},
        {"Share_btn_sp", 182, 350, 10, 1},  {"Play_btn_sp", 509, 362, 12, 1},
        {"Exit_btn_sp", 350, 194, 10, 1},   {"Sound_btn_sp", 680, 205, 10, 1},
        {"More_btn_sp", 837, 374, 10, 1},   {"MS_Text_1_sp", 480, 900, 12, 1},
        {"MS_Text_2_sp", 638, 900, 12, 1},  {"MS_Text_3_sp", 296, 900, 12, 1},
        {"Touch_area_sp.1", 182, 350, -1, 5}, {"Touch_area_sp.2", 509, 362, -1, 5},
        {"Touch_area_sp.3", 350, 194, -1, 5}, {"Touch_area_sp.4", 680, 205, -1, 5},
        {"Touch_area_sp.5", 837, 374, -1, 5},
    };
    test::Game game({.size = kWide});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::Node* node = game.node(row.name);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->position().x, row.x * kSx);
        EXPECT_FLOAT_EQ(node->position().y, row.y * kSy);
        EXPECT_EQ(node->z(), row.z);
        EXPECT_FLOAT_EQ(node->scaleX(), row.scale ? row.scale * kSx : 1);
        EXPECT_FLOAT_EQ(node->scaleY(), row.scale ? row.scale * kSy : 1);
    }
    const eng::Size picture = game.engine().assets().picture("CloseNormal.png").size;
    const eng::Rect area = game.node("Touch_area_sp.1")->worldBox();
    EXPECT_FLOAT_EQ(area.width(), 5 * picture.width * kSx);
    EXPECT_FLOAT_EQ(area.height(), 5 * picture.height * kSy);
    MainScreen* screen = game.screen<MainScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Text_particle_1, nullptr);
    EXPECT_EQ(screen->Sound_btn_sp->picture(), "Sound_btn.png");
    EXPECT_FLOAT_EQ(screen->Scale_X, kSx);
    EXPECT_FLOAT_EQ(screen->Scale_Y, kSy);
}

// ---- Timeline

TEST(MainScreenTimeline, TitlesDropWithBackEasingAndRestAtTheirTargets)
{
    struct Row {
        const char* name;
        float targetY;
        long waitFrames, moveFrames;
    };
    const Row rows[] = {
        {"MS_Text_1_sp", 618, 60, 90},
        {"MS_Text_2_sp", 480, 42, 60},
        {"MS_Text_3_sp", 480, 30, 42},
    };
    test::Game game({.size = kWide});
    std::map<std::string, std::vector<float>> ys; // y after each frame, [0] at the build
    for (long frame = 0; frame <= 150; ++frame) {
        if (frame > 0) game.frames(1);
        for (const Row& row : rows) ys[row.name].push_back(game.node(row.name)->position().y);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<float>& y = ys[row.name];
        const size_t start = static_cast<size_t>(row.waitFrames);
        const size_t end = start + static_cast<size_t>(row.moveFrames);
        EXPECT_FLOAT_EQ(y[start], 900 * kSy);                 // still waiting
        EXPECT_GT(y[start + 3], 900 * kSy);                   // backs up first
        EXPECT_LT(y[end - 3], row.targetY * kSy);             // overshoots below
        EXPECT_FLOAT_EQ(y[end], row.targetY * kSy);           // lands exactly
        EXPECT_FLOAT_EQ(y.back(), row.targetY * kSy);         // and stays (2.5 s)
    }
}

// Each flip turns its picture once, for one second, starting after its wait.
TEST(MainScreenTimeline, EachPictureFlipsOnceAtItsTime)
{
    struct Row {
        const char* name;
        long startFrame;
    };
    const Row rows[] = {
        {"Empty_1_sp", 120}, {"Empty_2_sp", 240}, {"Share_btn_sp", 360}, {"Play_btn_sp", 480},
        {"Exit_btn_sp", 540}, {"Sound_btn_sp", 720}, {"More_btn_sp", 900},
    };
    test::Game game;
    std::map<std::string, std::vector<long>> turning; // frames with the picture turned
    std::map<std::string, float> halfway;
    for (long frame = 1; frame <= 17 * 60; ++frame) {
        game.frames(1);
        for (const Row& row : rows) {
            const float angle = game.node(row.name)->flipAngle();
            if (angle != 0) turning[row.name].push_back(frame);
            if (frame == row.startFrame + 30) halfway[row.name] = angle;
        }
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<long>& frames = turning[row.name];
        ASSERT_EQ(frames.size(), 59u); // frames start+1 .. start+59; the last one faces front again
        EXPECT_EQ(frames.front(), row.startFrame + 1);
        EXPECT_EQ(frames.back(), row.startFrame + 59);
        EXPECT_FLOAT_EQ(halfway[row.name], 180);
        EXPECT_EQ(game.node(row.name)->runningActions(), 0u);
    }
}

TEST(MainScreenTimeline, TitleParticlesStartAtTwoAndAHalfSeconds)
{
    test::Game game({.size = kWide});
    game.frames(149);
    EXPECT_EQ(game.screen<MainScreen>()->Text_particle_1, nullptr);
    game.frames(1);
    struct Row {
        const char* name;
        const char* file;
        float x, y;
    };
    const Row rows[] = {
        {"Text_particle_1", "text_1_pilist.plist", 475, 625},
        {"Text_particle_2", "text_2_pilist.plist", 300, 485},
        {"Text_particle_3", "text_3_pilist.plist", 630, 471},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* effect = dynamic_cast<eng::ParticleSystem*>(game.node(row.name));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->file(), row.file);
        EXPECT_FLOAT_EQ(effect->position().x, row.x * kSx);
        EXPECT_FLOAT_EQ(effect->position().y, row.y * kSy);
        EXPECT_EQ(effect->z(), 12);
        EXPECT_FLOAT_EQ(effect->scaleX(), 1);
    }
    EXPECT_EQ(game.screen<MainScreen>()->Text_particle_3, game.node("Text_particle_3"));
}

// Left at 2.4 s, the screen's timer dies with it: the fresh main screen shows its own
// particles 2.5 s after its own build, not before.
TEST(MainScreenTimeline, LeavingEarlyMeansNoParticlesUntilTheNextBuildsTime)
{
    test::Game game;
    game.frames(144);
    tapNode(game, "Exit_btn_sp");
    ASSERT_EQ(game.runningClass(), "Exit_File");
    tapNode(game, "Exit_Yes_btn"); // still scale 0: cannot be hit
    tapNode(game, "Exit_Bg_sp");
    EXPECT_FALSE(game.session().hasExited());
    game.frames(60);
    tapNode(game, "Exit_No_btn");
    ASSERT_EQ(game.runningClass(), "MainScreen");
    game.frames(149);
    EXPECT_EQ(game.node("Text_particle_1"), nullptr);
    EXPECT_EQ(game.node("MS_Text_3_sp")->position().y, 480); // its own timeline ran
    game.frames(1);
    EXPECT_NE(game.node("Text_particle_1"), nullptr);
}

// ---- Buttons

// Each hit runs its action, then the press animation, then its click: the whole
// trace of a tap, in order.
TEST(MainScreenButtons, EachHitAreaRunsItsActionAndClick)
{
    struct Row {
        const char* button;
        Sigs trace;            // everything the tap wrote (Play: see below)
        const char* nextScene; // running class afterwards
    };
    const std::string ended = "log Toched Ended...:Point(POSX*";
    const Row rows[] = {
        {"Share_btn_sp",
         {"log Share_btn_call....", "bridge share " + shareTexts(), "audio effects_stop",
          "audio effect_play Button.mp3", ended + "182,POSY*350)"},
         "MainScreen"},
        {"Exit_btn_sp",
         {"log Exit_btn_call....", "scene replace Exit_File", "audio effects_stop", "audio effect_play Button.mp3"},
         "Exit_File"},
        {"Sound_btn_sp",
         {"log Sound_btn_call....", "audio effects_volume 0", "audio music_volume 0", ended + "680,POSY*205)"},
         "MainScreen"},
        {"More_btn_sp",
         {"bridge chartboost_interstitial", "log More_btn_call....", "audio effects_stop",
          "audio effect_play Button.mp3", ended + "837,POSY*374)"},
         "MainScreen"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        test::Game game;
        game.takeLines();
        tapNode(game, row.button);
        EXPECT_EQ(test::signatures(game.takeLines()), row.trace);
        EXPECT_EQ(game.runningClass(), row.nextScene);
    }
}

// Play: the case selection screen is built (its own trace comes in between) and
// asked for at once; the play click comes last, as that screen takes over.
TEST(MainScreenButtons, PlayReplacesWithTheCaseSelectionScreenThenClicks)
{
    test::Game game;
    game.takeLines();
    tapNode(game, "Play_btn_sp");
    const Sigs trace = test::signatures(game.takeLines());
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace.front(), "log Play_btn_call....");
    const Sigs scenes = test::withPrefix(trace, "scene ");
    EXPECT_EQ(scenes, Sigs{"scene replace Level_Screen"});
    EXPECT_EQ(trace[trace.size() - 3], "scene replace Level_Screen");
    EXPECT_EQ(trace[trace.size() - 2], "audio effects_stop");
    EXPECT_EQ(trace.back(), "audio effect_play play_btn.mp3");
}

TEST(MainScreenButtons, PressAnimationSquashesAndRestoresByTheFactors)
{
    const std::pair<long, float> rows[] = {{0, 1}, {6, 0.1f}, {18, 0.3f}, {30, 0.6f}, {42, 0.9f}, {48, 1}, {90, 1}};
    test::Game game({.size = kWide});
    tapNode(game, "More_btn_sp");
    long at = 0;
    for (const auto& [frame, scale] : rows) {
        SCOPED_TRACE(frame);
        game.frames(frame - at);
        at = frame;
        const eng::Node* button = game.node("More_btn_sp");
        EXPECT_FLOAT_EQ(button->scaleX(), scale * kSx);
        EXPECT_FLOAT_EQ(button->scaleY(), scale * kSy);
    }
}

// The pack's areas never overlap (see the next test), but the rule stays: should two
// overlap, a touch in both runs both, in test order. The exit area is moved onto the
// share area's lower left to make them overlap.
TEST(MainScreenButtons, OverlapOfTwoAreasRunsBothInTestOrder)
{
    test::Game game;
    const eng::Rect share = game.node("Touch_area_sp.1")->worldBox();
    game.node("Touch_area_sp.3")->setPosition({share.x0, share.y0});
    const eng::Rect exit = game.node("Touch_area_sp.3")->worldBox();
    const eng::Rect both{std::max(share.x0, exit.x0), std::max(share.y0, exit.y0), std::min(share.x1, exit.x1),
                         std::min(share.y1, exit.y1)};
    ASSERT_LT(both.x0, both.x1);
    ASSERT_LT(both.y0, both.y1);
    const eng::Vec2 at = centreOf(both);
    for (const char* other : {"Touch_area_sp.2", "Touch_area_sp.4", "Touch_area_sp.5"}) {
        ASSERT_FALSE(game.node(other)->worldBox().contains(at)) << other;
    }
    game.takeLines();
    game.tap(at.x, at.y);
    const Sigs expected = {
        "log Share_btn_call....", "bridge share " + shareTexts(), "audio effects_stop", "audio effect_play Button.mp3",
        "log Exit_btn_call....",  "scene replace Exit_File",      "audio effects_stop", "audio effect_play Button.mp3",
    };
    EXPECT_EQ(test::signatures(game.takeLines()), expected);
    EXPECT_EQ(game.runningClass(), "Exit_File");
}

// No double buttons: the five hit areas hold their buttons and keep apart (a shared
// edge would run both, as the boxes contain their edges), and a tap anywhere on a
// button's picture (its corners, the middles of its edges, its centre) runs that
// button and no other, on every screen shape.
TEST(MainScreenButtons, TapAnywhereOnAButtonRunsExactlyThatButton)
{
    struct Button {
        const char* sprite;
        const char* call;
    };
    const Button buttons[] = {
        {"Share_btn_sp", "log Share_btn_call...."}, {"Play_btn_sp", "log Play_btn_call...."},
        {"Exit_btn_sp", "log Exit_btn_call...."},   {"Sound_btn_sp", "log Sound_btn_call...."},
        {"More_btn_sp", "log More_btn_call...."},
    };
    const eng::Size sizes[] = {{1024, 768}, {2048, 1536}, {1280, 720}, {800, 600}};
    for (const eng::Size size : sizes) {
        {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            test::Game game({.size = size});
            std::vector<eng::Rect> areas;
            for (int k = 1; k <= 5; ++k) areas.push_back(game.node("Touch_area_sp." + std::to_string(k))->worldBox());
            for (size_t i = 0; i < areas.size(); ++i) {
                for (size_t j = i + 1; j < areas.size(); ++j) {
                    const eng::Rect& a = areas[i];
                    const eng::Rect& b = areas[j];
                    EXPECT_TRUE(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0)
                        << "Touch_area_sp." << i + 1 << " meets Touch_area_sp." << j + 1;
                }
            }
        }
        for (const Button& button : buttons) {
            eng::Rect box;
            {
                test::Game game({.size = size});
                box = game.node(button.sprite)->worldBox();
            }
            const float xs[] = {box.x0, (box.x0 + box.x1) / 2, box.x1};
            const float ys[] = {box.y0, (box.y0 + box.y1) / 2, box.y1};
            for (const float x : xs) {
                for (const float y : ys) {
                    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + button.sprite +
                                 " at " + std::to_string(x) + ", " + std::to_string(y));
                    test::Game game({.size = size});
                    game.takeLines();
                    game.tap(x, y);
                    Sigs calls;
                    for (const std::string& line : test::signatures(game.takeLines())) {
                        if (line.find("_btn_call....") != std::string::npos) calls.push_back(line);
                    }
                    EXPECT_EQ(calls, Sigs{button.call});
                }
            }
        }
    }
}

TEST(MainScreenButtons, TouchOutsideEveryAreaOnlyLogsItsEnd)
{
    test::Game game({.size = kWide});
    game.takeLines();
    game.tap(40.4f, 700.6f);
    EXPECT_EQ(test::signatures(game.takeLines()), Sigs{"log Toched Ended...:Point(POSX* 40,POSY*701)"});
    EXPECT_EQ(game.runningClass(), "MainScreen");
    EXPECT_EQ(game.node("Share_btn_sp")->runningActions(), 1u); // only its flip
}

// ---- Sound

// The toggle changes volumes and the picture only: no music starts or stops, MUSIC is
// not stored, and the click is judged after the toggle.
TEST(MainScreenSound, ToggleWithMusicOnAndOff)
{
    struct Row {
        const char* name;
        bool offAtBuild;
    };
    for (const Row row : {Row{"music on at build", false}, Row{"music off at build", true}}) {
        SCOPED_TRACE(row.name);
        test::Game game;
        if (row.offAtBuild) {
            rebuildWithSoundOff(game);
            EXPECT_EQ(game.screen<MainScreen>()->Sound_btn_sp->picture(), "Mute_btn.png");
        } else {
            tapNode(game, "Sound_btn_sp"); // off
        }
        ASSERT_EQ(MUSIC, 0);
        game.takeLines();

        tapNode(game, "Sound_btn_sp"); // on: clicks
        EXPECT_EQ(test::signatures(game.takeLines()),
                  (Sigs{"log Sound_btn_call....", "audio effects_volume 1", "audio music_volume 1", "audio effects_stop",
                        "audio effect_play Button.mp3", "log Toched Ended...:Point(POSX*680,POSY*205)"}));
        EXPECT_EQ(MUSIC, 1);
        EXPECT_EQ(game.screen<MainScreen>()->Sound_btn_sp->picture(), "Sound_btn.png");

        tapNode(game, "Sound_btn_sp"); // off: silent
        EXPECT_EQ(test::signatures(game.takeLines()),
                  (Sigs{"log Sound_btn_call....", "audio effects_volume 0", "audio music_volume 0",
                        "log Toched Ended...:Point(POSX*680,POSY*205)"}));
        EXPECT_EQ(MUSIC, 0);
        EXPECT_EQ(game.screen<MainScreen>()->Sound_btn_sp->picture(), "Mute_btn.png");
        EXPECT_EQ(game.engine().settings().entries().size(), 4u); // the start-up keys only
        EXPECT_EQ(game.linesWith({"\"op\":\"music_play\""}).size(), 1u); // the start-up's only
        EXPECT_EQ(game.linesWith({"\"op\":\"music_stop\""}).size(), 1u);
    }
}

} // namespace
