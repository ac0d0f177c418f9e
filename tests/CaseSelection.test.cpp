// The case selection screen: locks by the unlocked case, the hit areas, the order of a
// case tap (from any part of a card), the next and more-games buttons, its music and its pulse.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "MenuEvents.hpp"
#include "app/Screens.hpp"
#include "engine/scene/Sprite.hpp"
#include "screens/Level_Screen.hpp"

namespace {

using screens::Level_Screen;
using Sigs = std::vector<std::string>;

using test::kSx;
using test::kSy;
using test::kWide;

using test::centreOf;

// A settings file of a game that has been run before with cases 1 to `unlocked` open.
struct Progress {
    explicit Progress(int unlocked)
    {
        eng::SettingsStore store(path);
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("GET_LEVEL_NO", unlocked);
    }
    test::TempDir dir;
    std::string path = dir.file("settings.txt");
};

void tapArea(test::Game& game, int area)
{
    eng::Node* node = game.node("Touch_area_sp." + std::to_string(area));
    ASSERT_NE(node, nullptr) << area;
    const eng::Vec2 at = centreOf(node->worldBox());
    game.tap(at.x, at.y);
}

eng::Node* inFadingScene(test::Game& game, const std::string& name)
{
    eng::Scene* old = game.director().fadingOutScene();
    return old ? old->findByName(name) : nullptr;
}

// ---- Build

TEST(CaseSelectionBuild, PlacesEveryNodeInDesignSpace)
{
    struct Row {
        const char* name;
        float x, y;
        int z;
        float sx, sy; // scale; by the factors unless `absolute`
        bool absolute;
    };
    const Row rows[] = {
        {"Bg_sp", 512, 384, 0, 1, 1, false},           {"Bg_particle", 512, 384, 0, 1, 1, true},
        {"Coming_Soon_sp", 759, 318, 0, 1, 1, false},  {"Case_1_sp", 136, 476, 0, 1, 1, false},
        {"Case_2_sp", 135, 161, 0, 1, 1, false},       {"lock_Case_2_sp", 135, 161, 1, 1, 1, false},
        {"Case_3_sp", 260, 318, 0, 1, 1, false},       {"lock_Case_3_sp", 260, 318, 1, 1, 1, false},
        {"Case_4_sp", 508, 478, 0, 1, 1, false},       {"lock_Case_4_sp", 508, 478, 1, 1, 1, false},
        {"Case_5_sp", 512, 161, 0, 1, 1, false},       {"lock_Case_5_sp", 512, 161, 1, 1, 1, false},
        {"More_Game_btn_sp", 885, 478, 0, 1, 1, false}, {"Next_btn_sp", 885, 162, 0, 1, 1, false},
        {"Touch_area_sp.1", 89, 541, -1, 3, 3, false}, {"Touch_area_sp.2", 87, 97, -1, 3, 3, false},
        {"Touch_area_sp.3", 260, 318, -1, 9, 9, true}, {"Touch_area_sp.4", 508, 478, -1, 3, 3, false},
        {"Touch_area_sp.5", 512, 161, -1, 3, 3, false}, {"Touch_area_sp.6", 932, 550, -1, 3, 3, false},
        {"Touch_area_sp.7", 939, 84, -1, 3, 3, false},
    };
    test::Game game({.size = kWide, .scene = "Level_Screen"});
    Level_Screen* screen = game.screen<Level_Screen>();
    ASSERT_NE(screen, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::Node* node = game.node(row.name);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->position().x, row.x * kSx);
        EXPECT_FLOAT_EQ(node->position().y, row.y * kSy);
        EXPECT_EQ(node->z(), row.z);
        EXPECT_FLOAT_EQ(node->scaleX(), row.absolute ? row.sx : row.sx * kSx);
        EXPECT_FLOAT_EQ(node->scaleY(), row.absolute ? row.sy : row.sy * kSy);
    }
    EXPECT_EQ(screen->Touch_area_sp[3], game.node("Touch_area_sp.3"));
    EXPECT_EQ(screen->lock_Case_5_sp, game.node("lock_Case_5_sp"));
    // Beneath the background: drawn first.
    EXPECT_EQ(screen->children().front()->name(), "Touch_area_sp.1");
}

// Hit area 3 keeps 9 times the hit-area picture on every screen; the others follow
// the factors.
TEST(CaseSelectionBuild, HitAreaOfCaseThreeIgnoresTheScreenSize)
{
    // Factors of each screen size; the hit areas follow the size of "CloseNormal.png".
    struct Row {
        eng::Size size;
        float sx, sy;
    };
    const Row rows[] = {{{1024, 768}, 1, 1}, {{2048, 1536}, 2, 2}, {{512, 384}, 0.5f, 0.5f}, {kWide, 1.25f, 0.9375f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size.width);
        test::Game game({.size = row.size, .scene = "Level_Screen"});
        const eng::Size picture = game.engine().assets().picture("CloseNormal.png").size;
        const eng::Rect three = game.node("Touch_area_sp.3")->worldBox();
        EXPECT_FLOAT_EQ(three.width(), 9 * picture.width);
        EXPECT_FLOAT_EQ(three.height(), 9 * picture.height);
        const eng::Rect one = game.node("Touch_area_sp.1")->worldBox();
        EXPECT_FLOAT_EQ(one.width(), 3 * picture.width * row.sx);
        EXPECT_FLOAT_EQ(one.height(), 3 * picture.height * row.sy);
    }
}

TEST(CaseSelectionBuild, StartsItsMusicOnlyWithSoundOn)
{
    {
        test::Game game;
        game.takeLines();
        ASSERT_NE(game::makeScreen("Level_Screen"), nullptr);
        EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "audio "),
                  (Sigs{"audio effects_stop", "audio music_stop", "audio music_play mysterious_level_bg_1.mp3"}));
        EXPECT_EQ(game.linesWith({"mysterious_level_bg_1.mp3", "\"loop\":true"}).size(), 1u);
    }
    {
        test::Game game;
        MUSIC = 0;
        game.takeLines();
        ASSERT_NE(game::makeScreen("Level_Screen"), nullptr);
        EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "audio "), Sigs{});
    }
}

TEST(CaseSelectionBuild, ComingSoonPulsesForAsLongAsTheScreenLives)
{
    const std::pair<long, float> rows[] = {{30, 0.95f}, {60, 1.01f}, {90, 0.95f}, {600, 1.01f}};
    test::Game game({.size = kWide, .scene = "Level_Screen"});
    long at = 0;
    for (const auto& [frame, scale] : rows) {
        SCOPED_TRACE(frame);
        game.frames(frame - at);
        at = frame;
        EXPECT_FLOAT_EQ(game.node("Coming_Soon_sp")->scaleX(), scale * kSx);
        EXPECT_FLOAT_EQ(game.node("Coming_Soon_sp")->scaleY(), scale * kSy);
    }
}

// ---- Locks

// For each unlocked case: which cards are open (opacity 255, lock hidden), and which
// cards lead on when their hit area is tapped. 9 is a damaged store: like 1.
TEST(CaseSelectionLocks, UnlockedCaseOpensCardsAndOnlyOpenCardsAnswer)
{
    for (const int unlocked : {1, 2, 3, 4, 5, 9}) {
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE("Get_Level_No " + std::to_string(unlocked) + ", case " + std::to_string(k));
            const Progress progress(unlocked);
            test::Game game({.scene = "Level_Screen", .settingsPath = progress.path});
            ASSERT_EQ(Get_Level_No, unlocked);
            const bool open = k == 1 || (unlocked <= 5 && k <= unlocked);
            const std::string card = "Case_" + std::to_string(k) + "_sp";
            EXPECT_EQ(game.node(card)->opacity(), open ? 255 : 250);
            if (k > 1) {
                EXPECT_EQ(game.node("lock_" + card)->isVisible(), !open);
            }

            game.takeLines();
            tapArea(game, k);
            const Sigs trace = test::signatures(game.takeLines());
            if (open) {
                EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{"scene fade Select_File"});
                EXPECT_EQ(Select_Level, k);
                EXPECT_EQ(game.engine().settings().getInt("Select_Level"), k);
            } else {
                ASSERT_EQ(trace.size(), 1u);
                EXPECT_EQ(trace[0].rfind("log Toched Ended...", 0), 0u);
                EXPECT_EQ(game.runningClass(), "Level_Screen");
                EXPECT_EQ(game.node(card)->runningActions(), 0u);
                EXPECT_EQ(Select_Level, 0);
            }
        }
    }
}

// The parts of cards 1 and 2 outside their hit areas do nothing, even when open.
TEST(CaseSelectionLocks, CardOutsideItsHitAreaDoesNothing)
{
    const Progress progress(2);
    test::Game game({.scene = "Level_Screen", .settingsPath = progress.path});
    struct Row {
        const char* card;
        eng::Vec2 at;
    };
    const Row rows[] = {{"Case_1_sp", {230, 410}}, {"Case_2_sp", {200, 100}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        ASSERT_TRUE(game.node(row.card)->worldBox().contains(row.at));
        for (int area = 1; area <= 7; ++area) {
            const bool inArea = game.node("Touch_area_sp." + std::to_string(area))->worldBox().contains(row.at);
            // Case 3 is locked, so its wide area may hold the point.
            if (area != 3) {
                ASSERT_FALSE(inArea) << area;
            }
        }
        game.takeLines();
        game.tap(row.at.x, row.at.y);
        EXPECT_EQ(test::signatures(game.takeLines()).size(), 1u); // the touch's end only
        EXPECT_EQ(game.runningClass(), "Level_Screen");
    }
}

// ---- Case tap

// The agency screen is built first (logging the choice stored before), then the card
// pulses, the new choice is stored and read back, and the click plays.
TEST(CaseSelectionTap, CaseTapOrderThenFadeToTheAgencyScreen)
{
    const Progress progress(3);
    test::Game game({.scene = "Level_Screen", .settingsPath = progress.path});
    game.engine().settings().setInt("Select_Level", 2); // an earlier choice
    game.takeLines();
    tapArea(game, 3);
    const Sigs expected = {
        "bridge admob_interstitial",
        "settings read Select_Level 2",
        "log Select_Level :2",
        "scene fade Select_File",
        "log Next_btn_call....",
        "settings write Select_Level 3",
        "settings read Select_Level 3",
        "log Select_Level :3",
        "audio effects_stop",
        "audio effect_play Button.mp3",
        "log Toched Ended...:Point(POSX*260,POSY*318)",
    };
    EXPECT_EQ(test::signatures(game.takeLines()), expected);
    EXPECT_EQ(Select_Level, 3);

    // The new scene runs from the start of the fade; the old one is drawn fading out.
    EXPECT_EQ(game.runningClass(), "Select_File");
    ASSERT_TRUE(game.director().isFading());
    eng::Node* card = inFadingScene(game, "Case_3_sp");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->runningActions(), 1u); // the press pulse
    game.frames(59);
    EXPECT_TRUE(game.director().isFading());
    game.frames(1);
    EXPECT_FALSE(game.director().isFading());
    EXPECT_EQ(game.runningClass(), "Select_File");
}

TEST(CaseSelectionTap, WithSoundOffACaseTapStillLeadsOnWithoutTheClick)
{
    test::Game game;
    MUSIC = 0;
    game.director().replaceScene(game::makeScreen("Level_Screen"));
    game.director().applyPendingChange();
    game.takeLines();
    tapArea(game, 1);
    const Sigs trace = test::signatures(game.takeLines());
    EXPECT_EQ(test::withPrefix(trace, "audio "), Sigs{});
    EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{"scene fade Select_File"});
    EXPECT_EQ(game.engine().settings().getInt("Select_Level"), 1);
}

// One touch opens at most one case: where case 4's area and case 3's wide one
// overlap, case 4 opens and case 3 does not.
TEST(CaseSelectionTap, OverlapOfTwoOpenCasesOpensOnlyOne)
{
    const Progress progress(4);
    test::Game game({.scene = "Level_Screen", .settingsPath = progress.path});
    const eng::Rect one = game.node("Touch_area_sp.4")->worldBox();
    const eng::Rect three = game.node("Touch_area_sp.3")->worldBox();
    const eng::Rect both{std::max(one.x0, three.x0), std::max(one.y0, three.y0), std::min(one.x1, three.x1),
                         std::min(one.y1, three.y1)};
    ASSERT_LT(both.x0, both.x1);
    ASSERT_LT(both.y0, both.y1);
    const eng::Vec2 at = centreOf(both);
    game.takeLines();
    game.tap(at.x, at.y);
    const Sigs logs = test::withPrefix(test::signatures(game.takeLines()), "log ");
    const Sigs expected = {"log Select_Level :0", "log Next_btn_call....", "log Select_Level :4"};
    ASSERT_EQ(logs.size(), expected.size() + 1);
    EXPECT_EQ(Sigs(logs.begin(), logs.end() - 1), expected);
    EXPECT_EQ(Select_Level, 4);
    EXPECT_EQ(game.runningClass(), "Select_File");
}

// On every screen size, with all five cases open, a tap at the centre of a card's hit
// area opens that case and no other, even where case 3's area (which keeps its
// absolute size) covers the others.
TEST(CaseSelectionTap, EveryOpenCaseOpensFromItsHitAreaOnEveryScreen)
{
    const eng::Size sizes[] = {{1024, 768}, {960, 640}, {800, 600}, {480, 320}, {2048, 1536}};
    for (const eng::Size size : sizes) {
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                         std::to_string(static_cast<int>(size.height)) + ", case " + std::to_string(k));
            const Progress progress(5);
            test::Game game({.size = size, .scene = "Level_Screen", .settingsPath = progress.path});
            game.takeLines();
            tapArea(game, k);
            const Sigs trace = test::signatures(game.takeLines());
            EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{"scene fade Select_File"});
            EXPECT_EQ(test::withPrefix(trace, "settings write "), Sigs{"settings write Select_Level " + std::to_string(k)});
            EXPECT_EQ(Select_Level, k);
        }
    }
}

// Each area shorter than a thumb answers within a margin grown to the minimum target;
// a tap in a margin opens that case (or runs that button) and nothing else.
TEST(CaseSelectionTap, ACardsMarginAnswersForIt)
{
    const Progress progress(5);
    struct Row {
        int area;
        float dy; // past the drawn area's bottom (<0) or top (>0)
        const char* expected;
    };
    const Row rows[] = {
        {1, -5, "settings write Select_Level 1"}, {2, 5, "settings write Select_Level 2"},
        {4, 5, "settings write Select_Level 4"},  {5, -5, "settings write Select_Level 5"},
        {6, 5, "log More_Btn_call...."},          {7, -5, "settings write Select_Level 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.area);
        test::Game game({.scene = "Level_Screen", .settingsPath = progress.path});
        const eng::Rect drawn = game.node("Touch_area_sp." + std::to_string(row.area))->worldBox();
        const eng::Vec2 at{centreOf(drawn).x, row.dy < 0 ? drawn.y0 + row.dy : drawn.y1 + row.dy};
        for (int other = 1; other <= 7; ++other) {
            ASSERT_FALSE(game.node("Touch_area_sp." + std::to_string(other))->worldBox().contains(at)) << other;
        }
        game.takeLines();
        game.tap(at.x, at.y);
        const Sigs trace = test::signatures(game.takeLines());
        EXPECT_NE(std::find(trace.begin(), trace.end(), row.expected), trace.end());
        EXPECT_EQ(test::withPrefix(trace, "settings write ").size(), row.area == 6 ? 0u : 1u);
    }
}

// The card a player sees is what answers: a tap on any corner of the drawn part of a
// card's picture (its opaque pixels' bounds), or on its middle, opens that case.
TEST(CaseSelectionTap, EveryCardOpensFromAnyPartOfItsDrawing)
{
    for (int k = 1; k <= 5; ++k) {
        const std::string picture = "Case_" + std::to_string(k) + ".png";
        SDL_Surface* raw = IMG_Load((std::string(VELTRANE_TEST_ASSETS) + "/" + picture).c_str());
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(rgba, nullptr);
        int left = rgba->w, right = -1, top = rgba->h, bottom = -1;
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                if (static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] == 0) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        const int width = rgba->w, height = rgba->h;
        SDL_FreeSurface(rgba);
        ASSERT_LE(left, right) << picture << " is empty";
        for (const eng::Size size : {eng::Size{1024, 768}, kWide}) {
            const Progress progress(5);
            const eng::Rect box = test::Game({.size = size, .scene = "Level_Screen", .settingsPath = progress.path})
                                      .node("Case_" + std::to_string(k) + "_sp")
                                      ->worldBox();
            const float scaleX = box.width() / float(width), scaleY = box.height() / float(height);
            // Pixel centres of the drawn part's corners and middle, in view units, y up.
            const float x0 = box.x0 + (float(left) + 0.5f) * scaleX, x1 = box.x0 + (float(right) + 0.5f) * scaleX;
            const float y0 = box.y1 - (float(bottom) + 0.5f) * scaleY, y1 = box.y1 - (float(top) + 0.5f) * scaleY;
            const eng::Vec2 points[] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {(x0 + x1) / 2, (y0 + y1) / 2}};
            for (const eng::Vec2 at : points) {
                SCOPED_TRACE(picture + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", (" +
                             std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
                const Progress fresh(5);
                test::Game game({.size = size, .scene = "Level_Screen", .settingsPath = fresh.path});
                game.takeLines();
                game.tap(at.x, at.y);
                EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "scene "), Sigs{"scene fade Select_File"});
                EXPECT_EQ(Select_Level, k);
            }
        }
    }
}

// ---- Buttons

TEST(CaseSelectionButtons, MoreGamesAsksForAnAdvertisementPulsesAndClicks)
{
    test::Game game({.size = kWide, .scene = "Level_Screen"});
    game.takeLines();
    tapArea(game, 6);
    const Sigs expected = {"log More_Btn_call....", "bridge chartboost_interstitial", "audio effects_stop",
                           "audio effect_play Button.mp3", "log Toched Ended...:Point(POSX*1165,POSY*516)"};
    EXPECT_EQ(test::signatures(game.takeLines()), expected);
    EXPECT_EQ(game.runningClass(), "Level_Screen");
    const std::pair<long, float> rows[] = {{6, 1.1f}, {12, 1.0f}, {60, 1.0f}};
    long at = 0;
    for (const auto& [frame, scale] : rows) {
        SCOPED_TRACE(frame);
        game.frames(frame - at);
        at = frame;
        EXPECT_FLOAT_EQ(game.node("More_Game_btn_sp")->scaleX(), scale * kSx);
        EXPECT_FLOAT_EQ(game.node("More_Game_btn_sp")->scaleY(), scale * kSy);
    }
}

// The next button leads on with the highest open case, as a tap on that card would,
// pulsing itself rather than the card.
TEST(CaseSelectionButtons, NextLeadsOnWithTheHighestOpenCase)
{
    const std::pair<int, int> rows[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 1}};
    for (const auto& [unlocked, expected] : rows) {
        SCOPED_TRACE(unlocked);
        const Progress progress(unlocked);
        test::Game game({.scene = "Level_Screen", .settingsPath = progress.path});
        EXPECT_EQ(game.screen<Level_Screen>()->highestOpenCase(), expected);
        game.takeLines();
        tapArea(game, 7);
        const Sigs trace = test::signatures(game.takeLines());
        ASSERT_GE(trace.size(), 9u);
        EXPECT_EQ(Sigs(trace.begin() + 3, trace.end() - 1),
                  (Sigs{"scene fade Select_File", "log Next_btn_call....",
                        "settings write Select_Level " + std::to_string(expected),
                        "settings read Select_Level " + std::to_string(expected),
                        "log Select_Level :" + std::to_string(expected), "audio effects_stop",
                        "audio effect_play Button.mp3"}));
        EXPECT_EQ(Select_Level, expected);
        EXPECT_EQ(inFadingScene(game, "Next_btn_sp")->runningActions(), 1u);
        EXPECT_EQ(inFadingScene(game, "Case_" + std::to_string(expected) + "_sp")->runningActions(), 0u);
    }
}

TEST(CaseSelectionButtons, TouchOutsideEveryAreaOnlyLogsItsEnd)
{
    test::Game game({.scene = "Level_Screen"});
    game.takeLines();
    game.tap(700.4f, 700.6f);
    EXPECT_EQ(test::signatures(game.takeLines()), Sigs{"log Toched Ended...:Point(POSX*700,POSY*701)"});
    EXPECT_EQ(game.runningClass(), "Level_Screen");
}

} // namespace
