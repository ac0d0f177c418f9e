// Start-up: first-run seeding, restoring progress, and the write-then-read-back rule.
#include "GameHarness.hpp"

namespace {

// With no settings path given, the game starts on a store without earlier progress, so the values
// read back below are the ones start-up itself wrote.
TEST(StartUp, FirstRunSeedsTheStoreAndLogsThreeLines)
{
    test::Game game;
    ASSERT_TRUE(game.started());
    const std::vector<std::string> logs = game.logTexts();
    // Stops the test here if fewer lines came, since the next checks index the first three; later
    // lines are allowed.
    ASSERT_GE(logs.size(), 3u);
    EXPECT_EQ(logs[0], "GET_LEVEL_NO===1");
    EXPECT_EQ(logs[1], "HINTSssss :3");
    EXPECT_EQ(logs[2], "Select_Level :0");
    eng::SettingsStore& store = game.engine().settings();
    EXPECT_TRUE(store.getBool("isRunMoreThanOnce"));
    EXPECT_EQ(store.getInt("GET_LEVEL_NO"), 1);
    EXPECT_EQ(store.getInt("get_Hints"), 3);
    EXPECT_EQ(store.getInt("Select_Level"), 0);
    EXPECT_EQ(game.director().frameInterval(), eng::kTicksPerSecond / 60);
    EXPECT_FALSE(game.director().showsFrameStatistics());
    EXPECT_EQ(game.director().viewTitle(), "My Game");
    EXPECT_EQ(game.director().glContextAttributes().depth, 24);
    EXPECT_EQ(game.director().glContextAttributes().stencil, 8);
}

// A later run keeps the unlocked case but resets the hints and the chosen case.
TEST(StartUp, LaterRunRestoresProgressAndResetsTheRest)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        eng::SettingsStore store(path);
        // A first run leaves this flag true, so storing it beforehand makes the start below count
        // as a later one.
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("GET_LEVEL_NO", 3);
        // Stored hints of 1 and a chosen case of 4 differ from the expected 3 and 0, so merely
        // keeping them would fail.
        store.setInt("get_Hints", 1);
        store.setInt("Select_Level", 4);
    }
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Get_Level_No, 3);
    EXPECT_EQ(HINTS, 3);
    EXPECT_EQ(Select_Level, 0);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(game.logTexts()[0], "GET_LEVEL_NO===3");
    // The reset must reach the store as well as the globals.
    EXPECT_EQ(game.engine().settings().getInt("get_Hints"), 3);
    EXPECT_EQ(game.engine().settings().getInt("Select_Level"), 0);
}

TEST(StartUp, BackgroundStopsTheFrameLoopAndPausesTheMusic)
{
    test::Game game;
    const eng::Ticks before = game.director().time();
    game.session().background();
    game.wait(2);
    EXPECT_EQ(game.director().time(), before);
    game.session().foreground();
    game.wait(1);
    // The two seconds in the background are not caught up: time moves on by one second, not three.
    EXPECT_EQ(game.director().time(), before + eng::kTicksPerSecond);
    EXPECT_EQ(game.linesWith({"\"op\":\"music_pause\""}).size(), 1u);
    EXPECT_EQ(game.linesWith({"\"op\":\"music_resume\""}).size(), 1u);
}

} // namespace
