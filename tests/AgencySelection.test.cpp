// The agency selection screen: its build, police (fade) and FBI (at once) to the level
// of the chosen case, the music restart, the absolute pulse and the emitter that
// follows a moving finger.
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "MenuEvents.hpp"
#include "app/Screens.hpp"
#include "screens/Select_File.hpp"

namespace {

using screens::Select_File;
using Sigs = std::vector<std::string>;

using test::kSx;
using test::kSy;
using test::kWide;

using test::centreOf;

using test::tapNode;

// ---- Build

TEST(AgencySelectionBuild, AsksForAnAdvertisementThenReadsTheStoredCase)
{
    test::Game game;
    game.engine().settings().setInt("Select_Level", 4);
    Select_Level = 0;
    game.takeLines();
    ASSERT_NE(game::makeScreen("Select_File"), nullptr);
    EXPECT_EQ(test::signatures(game.takeLines()),
              (Sigs{"bridge admob_interstitial", "settings read Select_Level 4", "log Select_Level :4"}));
    EXPECT_EQ(Select_Level, 4);
}

TEST(AgencySelectionBuild, PlacesEveryNodeInDesignSpace)
{
    struct Row {
        const char* name;
        float x, y;
        int z;
        bool scaled;
    };
    const Row rows[] = {
        {"Bg_sp", 512, 384, 0, true},
        {"Bg_particle", 512, 384, 0, false},
        {"Cops_sp", 255, 290, 1, true},
        {"Fbi_sp", 755, 290, 1, true},
    };
    test::Game game({.size = kWide, .scene = "Select_File"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eng::Node* node = game.node(row.name);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->position().x, row.x * kSx);
        EXPECT_FLOAT_EQ(node->position().y, row.y * kSy);
        EXPECT_EQ(node->z(), row.z);
        EXPECT_FLOAT_EQ(node->scaleX(), row.scaled ? kSx : 1);
        EXPECT_FLOAT_EQ(node->scaleY(), row.scaled ? kSy : 1);
    }
    EXPECT_EQ(game.screen<Select_File>()->Fbi_sp, game.node("Fbi_sp"));
}

// ---- Choices

// Both agencies start the level of Select_Level; the police fades, the FBI cuts. The
// music restarts first, from its beginning.
TEST(AgencySelectionChoice, PoliceFadesAndFbiCutsToTheLevelOfTheChosenCase)
{
    struct Row {
        const char* choice;
        const char* op;
    };
    const Row rows[] = {{"Cops_sp", "fade"}, {"Fbi_sp", "replace"}};
    for (const Row& row : rows) {
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(std::string(row.choice) + " case " + std::to_string(k));
            test::Game game({.scene = "Select_File"});
            Select_Level = k; // as the case selection stores it right after this build
            game.takeLines();
            tapNode(game, row.choice);
            const std::string level = "Phase_" + std::to_string(k);
            const Sigs trace = test::signatures(game.takeLines());
            ASSERT_GE(trace.size(), 3u);
            EXPECT_EQ(Sigs(trace.begin(), trace.begin() + 3),
                      (Sigs{"audio effects_stop", "audio music_stop", "audio music_play mysterious_bg_1.mp3"}));
            EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{std::string("scene ") + row.op + " " + level});
            EXPECT_EQ(game.linesWith({"\"kind\":\"scene\"", std::string("\"op\":\"") + row.op + "\",\"scene\":\"" + level + "\""})
                          .size(),
                      1u);
            EXPECT_EQ(game.linesWith({"mysterious_bg_1.mp3", "\"loop\":true"}).size(), 2u); // start-up and here
            EXPECT_EQ(game.runningClass(), level);
            EXPECT_EQ(game.director().isFading(), std::string(row.op) == "fade");
        }
    }
}

TEST(AgencySelectionChoice, WithSoundOffTheMusicIsLeftAloneAndTheLevelStillStarts)
{
    for (const char* choice : {"Cops_sp", "Fbi_sp"}) {
        SCOPED_TRACE(choice);
        test::Game game({.scene = "Select_File"});
        MUSIC = 0;
        Select_Level = 2;
        game.takeLines();
        tapNode(game, choice);
        const Sigs trace = test::signatures(game.takeLines());
        EXPECT_EQ(test::withPrefix(trace, "audio music"), Sigs{});
        EXPECT_EQ(game.linesWith({"\"op\":\"music_play\""}).size(), 1u); // the start-up's only
        EXPECT_EQ(game.runningClass(), "Phase_2");
    }
}

// Outside 1 to 5 a choice restarts the music and pulses, but no scene changes. The
// pulse is absolute, so on a wide screen the picture ends at scale 1, not the factors.
TEST(AgencySelectionChoice, CaseOutsideOneToFiveStaysAndThePulseEndsAtNaturalSize)
{
    for (const int k : {0, 6, -1}) {
        SCOPED_TRACE(k);
        test::Game game({.size = kWide, .scene = "Select_File"});
        Select_Level = k;
        game.takeLines();
        tapNode(game, "Cops_sp");
        const Sigs trace = test::signatures(game.takeLines());
        EXPECT_EQ(test::withPrefix(trace, "scene "), Sigs{});
        EXPECT_EQ(test::withPrefix(trace, "audio "),
                  (Sigs{"audio effects_stop", "audio music_stop", "audio music_play mysterious_bg_1.mp3"}));
        EXPECT_EQ(game.runningClass(), "Select_File");
        const eng::Node* cops = game.node("Cops_sp");
        game.frames(6);
        EXPECT_FLOAT_EQ(cops->scaleX(), 1.1f);
        EXPECT_FLOAT_EQ(cops->scaleY(), 1.1f);
        game.frames(6);
        EXPECT_FLOAT_EQ(cops->scaleX(), 1.0f);
        EXPECT_FLOAT_EQ(cops->scaleY(), 1.0f);
        EXPECT_FLOAT_EQ(game.node("Fbi_sp")->scaleX(), kSx); // untouched
    }
}

// ---- Emitter

// The emitter jumps to each move of the finger, in view units, and stays where the
// finger leaves it; a tap without a move leaves it in the centre.
TEST(AgencySelectionEmitter, FollowsAMovingFinger)
{
    test::Game game({.size = kWide, .scene = "Select_File"});
    const eng::Node* emitter = game.node("Bg_particle");
    game.tap(640, 700);
    EXPECT_FLOAT_EQ(emitter->position().x, 640);
    EXPECT_FLOAT_EQ(emitter->position().y, 360);

    game.session().down({640, 700});
    game.session().move({100.5f, 650});
    EXPECT_FLOAT_EQ(emitter->position().x, 100.5f);
    EXPECT_FLOAT_EQ(emitter->position().y, 650);
    game.session().move({1200, 30});
    game.session().up({1200, 30});
    game.frames(30);
    EXPECT_FLOAT_EQ(emitter->position().x, 1200);
    EXPECT_FLOAT_EQ(emitter->position().y, 30);
    EXPECT_EQ(game.runningClass(), "Select_File");
    EXPECT_EQ(game.logTexts().back(), "Toched Ended...:Point(POSX*1200,POSY* 30)");
}

// ---- From the case selection

// The build logs the case stored before; the tap uses the case stored right after.
TEST(AgencySelectionRoute, FromTheCaseSelectionTheTapUsesTheNewChoice)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        eng::SettingsStore store(path);
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("GET_LEVEL_NO", 2);
    }
    test::Game game({.scene = "Level_Screen", .settingsPath = path});
    eng::Node* area = game.node("Touch_area_sp.2");
    ASSERT_NE(area, nullptr);
    const eng::Vec2 at = centreOf(area->worldBox());
    game.tap(at.x, at.y);
    ASSERT_EQ(game.runningClass(), "Select_File");
    game.wait(1);
    game.takeLines();
    tapNode(game, "Fbi_sp");
    EXPECT_EQ(test::withPrefix(test::signatures(game.takeLines()), "scene "), Sigs{"scene replace Phase_2"});
    EXPECT_EQ(game.runningClass(), "Phase_2");
}

} // namespace
