// The exit confirmation: reached from the main screen; its grow-in, yes ending the
// process with status 0, no returning to a fresh main screen.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "MenuEvents.hpp"
#include "screens/Exit_File.hpp"
#include "screens/MainScreen.hpp"

namespace {

using screens::Exit_File;
using Sigs = std::vector<std::string>;

using test::kSx;
using test::kSy;
using test::kWide;

using test::centreOf;

using test::tapNode;

// From the main screen to the exit confirmation, and the trace of that tap.
Sigs openExit(test::Game& game)
{
    game.takeLines();
    tapNode(game, "Exit_btn_sp");
    return test::signatures(game.takeLines());
}

// Yes and No stand on the frame's paper: at 1024 x 768, once grown, every pixel of the
// frame picture within 20 units of either button is opaque (the frame's wooden rim is
// 18 wide, so a button closer to the frame's edge lies over the rim or beyond it).
// Only at the factors of 1: the grow-in ends at the natural size while the positions
// follow the factors, so on other views the buttons leave the frame by the rules.
TEST(ExitConfirmation, YesAndNoStandInsideTheFrame)
{
    test::Game game({.scene = "Exit_File"});
    game.wait(1);
    const eng::Rect frame = game.node("Exit_Bg_sp")->worldBox();
    SDL_Surface* raw = IMG_Load((std::string(VELTRANE_TEST_ASSETS) + "/Exit_Bg.png").c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(picture, nullptr);
    ASSERT_FLOAT_EQ(frame.width(), float(picture->w));
    ASSERT_FLOAT_EQ(frame.height(), float(picture->h));
    constexpr float kMargin = 20;
    for (const char* name : {"Exit_Yes_btn", "Exit_No_btn"}) {
        SCOPED_TRACE(name);
        const eng::Rect button = game.node(name)->worldBox();
        long outside = 0;
        for (float y = button.y0 - kMargin; y <= button.y1 + kMargin; ++y) {
            for (float x = button.x0 - kMargin; x <= button.x1 + kMargin; ++x) {
                const int px = int(x - frame.x0), py = int(frame.y1 - y); // the picture's rows run from the top
                const bool opaque = px >= 0 && py >= 0 && px < picture->w && py < picture->h &&
                                    static_cast<const std::uint8_t*>(picture->pixels)[py * picture->pitch + px * 4 + 3] == 255;
                if (!opaque) ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
    }
    SDL_FreeSurface(picture);
}

// The screen itself plays, asks for and stores nothing: the tap's trace is the main
// screen's exit button and its click.
TEST(ExitConfirmation, BuildAddsNoMusicAdvertOrSetting)
{
    test::Game game;
    EXPECT_EQ(openExit(game), (Sigs{"log Exit_btn_call....", "scene replace Exit_File", "audio effects_stop",
                                    "audio effect_play Button.mp3"}));
    ASSERT_NE(game.screen<Exit_File>(), nullptr);
}

// Positions follow the factors; the buttons sit in a group at (2, 5), so on screen yes
// is centred at (332, 365) and no at (667, 370).
TEST(ExitConfirmation, LayoutFollowsTheFactors)
{
    test::Game game({.size = kWide});
    openExit(game);
    Exit_File* screen = game.screen<Exit_File>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Exit_Bg_sp->z(), 15);
    EXPECT_FLOAT_EQ(screen->Exit_Bg_sp->position().x, 512 * kSx);
    EXPECT_FLOAT_EQ(screen->Exit_Bg_sp->position().y, 384 * kSy);
    EXPECT_EQ(screen->Exit_menu->z(), 20);
    EXPECT_FLOAT_EQ(screen->Exit_menu->position().x, 2 * kSx);
    EXPECT_FLOAT_EQ(screen->Exit_menu->position().y, 5 * kSy);
    ASSERT_EQ(screen->Exit_menu->children().size(), 2u);
    EXPECT_EQ(screen->Exit_menu->children()[0].get(), screen->Exit_Yes_btn);
    EXPECT_EQ(screen->Exit_Yes_btn->picture(), "Exit_Yes.png");
    EXPECT_EQ(screen->Exit_No_btn->picture(), "Exit_No.png");
    game.wait(1);
    const eng::Vec2 yes = centreOf(screen->Exit_Yes_btn->worldBox());
    const eng::Vec2 no = centreOf(screen->Exit_No_btn->worldBox());
    EXPECT_FLOAT_EQ(yes.x, 332 * kSx);
    EXPECT_FLOAT_EQ(yes.y, 365 * kSy);
    EXPECT_FLOAT_EQ(no.x, 667 * kSx);
    EXPECT_FLOAT_EQ(no.y, 370 * kSy);
}

// Absolute scales on a screen whose factors are not 1: all three end at their
// natural size.
TEST(ExitConfirmation, DialogAndButtonsGrowInToTheirNaturalSize)
{
    const std::pair<long, float> rows[] = {{0, 0},    {6, 0},    {9, 0.05f}, {12, 0.1f}, {18, 0.3f},
                                           {24, 0.6f}, {30, 0.9f}, {36, 1.3f}, {42, 1},    {90, 1}};
    test::Game game({.size = kWide});
    openExit(game);
    long at = 0;
    for (const auto& [frame, scale] : rows) {
        SCOPED_TRACE(frame);
        game.frames(frame - at);
        at = frame;
        for (const char* name : {"Exit_Bg_sp", "Exit_Yes_btn", "Exit_No_btn"}) {
            SCOPED_TRACE(name);
            const eng::Node* node = game.node(name);
            EXPECT_FLOAT_EQ(node->scaleX(), scale);
            EXPECT_FLOAT_EQ(node->scaleY(), scale);
        }
    }
}

// A touch anywhere is claimed and its end logged; the buttons answer once grown.
TEST(ExitConfirmation, TouchesBeforeAndBesideTheButtons)
{
    struct Row {
        const char* name;
        long framesFirst;
        const char* target;
        const char* endLog;
    };
    const Row rows[] = {
        {"yes while still at scale 0", 0, "Exit_Yes_btn", "log Toched Ended...:Point(POSX*332,POSY*365)"},
        {"the dialog beside the buttons", 60, "Exit_Bg_sp", "log Toched Ended...:Point(POSX*512,POSY*384)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::Game game;
        openExit(game);
        game.frames(row.framesFirst);
        tapNode(game, row.target);
        EXPECT_EQ(test::signatures(game.takeLines()), Sigs{row.endLog});
        EXPECT_EQ(game.runningClass(), "Exit_File");
        EXPECT_FALSE(game.session().hasExited());
    }
}

// Yes ends the engine and then the process: nothing logged, played or stored, and
// no further frame runs.
TEST(ExitConfirmation, YesEndsTheProcessWithStatusZero)
{
    test::Game game;
    openExit(game);
    game.wait(1);
    tapNode(game, "Exit_Yes_btn");
    EXPECT_EQ(test::signatures(game.takeLines()), (Sigs{"scene end Exit_File", "exit 0"}));
    EXPECT_TRUE(game.session().hasExited());
    EXPECT_EQ(game.session().exitStatus(), 0);
    EXPECT_TRUE(game.director().hasEnded());
    const std::uint64_t frame = game.director().frame();
    game.wait(1);
    EXPECT_EQ(game.director().frame(), frame);
}

// The real binary: the process itself ends with status 0, and the script's later
// commands never run.
TEST(ExitConfirmation, YesEndsTheRunnerProcess)
{
    test::TempDir dir;
    {
        std::ofstream script(dir.file("exit.txt"));
        script << "tap 350 194\nwait 1\ntap 332 365\ndump\n";
    }
    const std::string command = std::string("'") + VELTRANE_BINARY + "' --headless --script '" + dir.file("exit.txt") +
                                "' --settings '" + dir.file("settings.txt") + "' --assets '" + VELTRANE_TEST_ASSETS +
                                "' > '" + dir.file("out.txt") + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<std::string> lines = test::linesOf(test::slurp(dir.file("out.txt")));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(test::signature(lines.back()), "exit 0");
    EXPECT_EQ(test::jsonField(lines.back(), "t"), "1");
}

// No builds a whole new main screen first (banner, interstitial, music from the
// start when the sound is on), then clicks, if the sound is on.
TEST(ExitConfirmation, NoReturnsToAFreshMainScreen)
{
    struct Row {
        const char* name;
        bool soundOff;
        Sigs trace;
    };
    const Row rows[] = {
        {"sound on", false,
         {"log restartgame", "bridge admob_banner 1", "bridge admob_interstitial", "audio effects_stop",
          "audio music_stop", "audio music_play mysterious_bg_1.mp3", "audio effects_volume 1", "audio music_volume 1",
          "scene replace MainScreen", "audio effects_stop", "audio effect_play Button.mp3"}},
        {"sound off", true,
         {"log restartgame", "bridge admob_banner 1", "bridge admob_interstitial", "audio effects_volume 0",
          "audio music_volume 0", "scene replace MainScreen"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::Game game;
        game.wait(3); // the first screen's titles and particles are out
        if (row.soundOff) tapNode(game, "Sound_btn_sp");
        openExit(game);
        game.wait(1);
        tapNode(game, "Exit_No_btn");
        EXPECT_EQ(test::signatures(game.takeLines()), row.trace);
        auto* fresh = game.screen<screens::MainScreen>();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->Text_particle_1, nullptr);
        EXPECT_FLOAT_EQ(fresh->MS_Text_1_sp->position().y, 900);
        EXPECT_EQ(fresh->Sound_btn_sp->picture(), row.soundOff ? "Mute_btn.png" : "Sound_btn.png");
    }
}

} // namespace
