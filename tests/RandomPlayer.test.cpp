// The seeded random player (tools/randomplayer): short runs hold every invariant and
// reach every screen, one seed plays one game, and the checks do catch each kind of
// broken state they exist for.
#include <filesystem>
#include <fstream>

#include "GameHarness.hpp"
#include "engine/core/Log.hpp"
#include "level/Phase.hpp"
#include "tools/randomplayer/Driver.hpp"
#include "tools/randomplayer/EventStream.hpp"
#include "tools/randomplayer/Invariants.hpp"
#include "tools/randomplayer/RandomPlayer.hpp"

namespace {

using randomplayer::PlayerOptions;
using randomplayer::PlayReport;

// PlayReport must report exactly this many events, and the file-check minimum is worked out from
// it too.
constexpr long kShortRun = 20000;

// Fields not set here, such as fileCheckEvery, keep their PlayerOptions defaults. Tests that need
// a shorter or recorded run change the returned copy.
PlayerOptions shortRun(std::uint64_t seed)
{
    PlayerOptions options;
    options.seed = seed;
    options.events = kShortRun;
    options.assetDirectory = VELTRANE_TEST_ASSETS;
    return options;
}

// The parameter is the seed of the run.
class ShortRun : public testing::TestWithParam<std::uint64_t> {};

// One seed a test, so that the runs share the machine's cores.
TEST_P(ShortRun, HoldsEveryInvariantAndReachesEveryScreen)
{
    // These are the keys looked up in stats.screens, so a renamed screen class must be renamed
    // here as well.
    const char* const screens[] = {"MainScreen", "Exit_File", "Level_Screen", "Select_File", "Phase_1", "Phase_2",
                                   "Phase_3", "Phase_4", "Phase_5", "Level_Complite_Screen"};
    const PlayerOptions options = shortRun(GetParam());
    const PlayReport report = randomplayer::play(options);
    SCOPED_TRACE(randomplayer::summary(options, report));
    // A run that broke an invariant ends the test here, because its counts would say nothing about
    // coverage. The summary in the trace goes with each failure below.
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.stats.events, kShortRun);
    for (const char* screen : screens) EXPECT_GT(report.stats.screens.count(screen), 0u) << screen;
    EXPECT_GT(report.stats.solved(), 0);
    // Together with the next line this needs at least two restarts: one kill at the least, and
    // strictly more restarts than kills.
    EXPECT_GT(report.stats.restarts, report.stats.kills);
    EXPECT_GT(report.stats.kills, 0);
    EXPECT_GT(report.stats.gameOvers, 0);
    EXPECT_GT(report.stats.wrongTouches, 0);
    EXPECT_GT(report.stats.pauses, 0);
    // The division rounds down, so an interval of 3000 events, for example, would ask for at least
    // 6 checks.
    EXPECT_GE(report.stats.fileChecks, kShortRun / options.fileCheckEvery);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShortRun, testing::Values(1, 2, 3));

// Both runs get the same options object, so differing counts can only come from state outside the
// options. The third run shows that the seed matters at all.
TEST(RandomPlayer, OneSeedPlaysOneGame)
{
    PlayerOptions options = shortRun(11);
    options.events = 2000;
    const PlayReport first = randomplayer::play(options);
    const PlayReport second = randomplayer::play(options);
    ASSERT_TRUE(first.ok) << randomplayer::summary(options, first);
    EXPECT_EQ(first.stats.finds, second.stats.finds);
    EXPECT_EQ(first.stats.wrongTouches, second.stats.wrongTouches);
    EXPECT_EQ(first.stats.settingsWrites, second.stats.settingsWrites);
    EXPECT_EQ(first.stats.screens, second.stats.screens);
    options.seed = 12;
    const PlayReport other = randomplayer::play(options);
    // Two seeds may agree on one count by chance, so a difference in either is enough.
    EXPECT_TRUE(other.stats.finds != first.stats.finds || other.stats.settingsWrites != first.stats.settingsWrites);
}

// Each recorded session, replayed by the runner binary on the settings file it started
// from, prints what the session printed in-process, byte for byte.
TEST(RandomPlayer, RecordedSessionsReplayInTheRunnerByteForByte)
{
    test::TempDir dir;
    PlayerOptions options = shortRun(5);
    options.events = 5000;
    options.recordPrefix = dir.file("session");
    const PlayReport report = randomplayer::play(options);
    ASSERT_TRUE(report.ok) << randomplayer::summary(options, report);
    ASSERT_GE(report.stats.restarts, 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const std::string base = dir.file("session-" + std::to_string(n));
        const std::string settings = dir.file("replay-settings.txt");
        std::filesystem::remove(settings);
        // The first session starts on no file; the next on what the one before left.
        if (std::filesystem::exists(base + ".settings.txt")) {
            std::filesystem::copy_file(base + ".settings.txt", settings);
        }
        const std::string command = std::string(VELTRANE_BINARY) + " --headless --seed 5 --script " + base + ".txt" +
                                    " --settings " + settings + " --assets " + VELTRANE_TEST_ASSETS + " > " +
                                    dir.file("replayed.jsonl");
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string recorded = test::slurp(base + ".jsonl");
        EXPECT_GT(recorded.size(), 1000u);
        EXPECT_EQ(test::slurp(dir.file("replayed.jsonl")), recorded);
    }
}

// The checks on their own: a game set up by hand, then broken on purpose, one way at
// a time; each must be named by the check that exists for it.
class Checks : public testing::Test {
protected:
    // Both checks must return an empty string on the fresh game, so that a later message comes
    // from what the test broke.
    void start(const std::string& scene)
    {
        eng::RunnerOptions runner;
        runner.scene = scene;
        runner.settingsPath = m_dir.file("settings.txt");
        runner.assetDirectory = VELTRANE_TEST_ASSETS;
        m_driver = std::make_unique<randomplayer::Driver>(runner, m_out);
        ASSERT_TRUE(m_driver->start());
        ASSERT_EQ(m_checks.check(m_driver->engine()), "");
        ASSERT_EQ(m_checks.checkFile(m_driver->engine(), m_dir.path()), "");
    }
    // Returns the complaint, or an empty string when all holds. In the tests the second call,
    // after <<, runs only when the expectation has failed.
    std::string check() { return m_checks.check(m_driver->engine()); }

    test::TempDir m_dir;
    randomplayer::PlayStats m_stats;
    randomplayer::Invariants m_checks{m_stats};
    // Output written to m_out arrives here line by line and feeds the checks. Members are
    // destroyed in reverse order, so the driver goes before the stream and the checks it writes
    // to; keep this order.
    randomplayer::LineStream m_lines{[this](std::string_view line) { m_checks.onLine(line); }};
    std::ostream m_out{&m_lines};
    std::unique_ptr<randomplayer::Driver> m_driver;
};

TEST_F(Checks, ScoreOffTheFindsAndWrongTouches)
{
    start("Phase_2");
    m_driver->tap({512, 300}); // a wrong touch: -5, counted
    ASSERT_EQ(check(), "");
    // The touch left the score at -5, so adding 5 gives the 0 in the message while one wrong touch
    // is still counted.
    Is_Level_Score += 5;
    EXPECT_NE(check().find("Is_Level_Score is 0 after 0 finds and 1 wrong touches"), std::string::npos) << check();
}

TEST_F(Checks, RightcountOffTheObjectsFound)
{
    start("Phase_3");
    ASSERT_EQ(check(), "");
    // The level cannot be put out of step from outside any more: the check itself.
    EXPECT_NE(randomplayer::countsProblem(1, 0).find("rightcount is 1 but 0 objects are found"), std::string::npos);
    EXPECT_NE(randomplayer::countsProblem(11, 11).find("rightcount is 11, past 10"), std::string::npos);
    EXPECT_EQ(randomplayer::countsProblem(10, 10), "");
}

TEST_F(Checks, UnlockedCaseOutsideOneToFive)
{
    start("MainScreen");
    // 6 is the first value above the range. The search is for part of the message, so other
    // complaints beside it do no harm.
    m_driver->engine().settings().setInt("GET_LEVEL_NO", 6);
    EXPECT_NE(check().find("\"GET_LEVEL_NO\" holds 6"), std::string::npos) << check();
}

TEST_F(Checks, PauseLeftOnOutsideALevel)
{
    start("Level_Screen");
    m_driver->engine().director().setPaused(true);
    EXPECT_NE(check().find("the pause switch is on while Level_Screen runs"), std::string::npos) << check();
}

TEST_F(Checks, SettingsFileThatWouldNotReadBack)
{
    start("MainScreen");
    // Replaces the file behind the running game with text that lacks the closing "end" line; the
    // values held in memory stay as they were.
    std::ofstream(m_dir.file("settings.txt"), std::ios::trunc) << "veltrane-settings 1\nint GET_LEVEL_NO 1\n";
    EXPECT_NE(m_checks.checkFile(m_driver->engine(), m_dir.path()), "");
}

TEST_F(Checks, SettingsFileHoldingOtherValues)
{
    start("MainScreen");
    {
        // A second store on the same path changes the file but not the game's own store. The inner
        // block closes it before the check reads the file.
        eng::SettingsStore other(m_dir.file("settings.txt"));
        other.setInt("GET_LEVEL_NO", 4);
    }
    EXPECT_EQ(m_checks.checkFile(m_driver->engine(), m_dir.path()),
              "the settings file reads back other values than the game holds");
}

TEST_F(Checks, DiagnosticOtherThanTheBridges)
{
    start("MainScreen");
    // The message names the channel in brackets, then the text.
    eng::diag("settings", "cannot write");
    EXPECT_NE(check().find("unexpected diagnostic: [settings] cannot write"), std::string::npos) << check();
}

TEST_F(Checks, RestartThatLosesTheUnlockedCase)
{
    start("MainScreen");
    m_driver->engine().settings().setInt("GET_LEVEL_NO", 3);
    // The global and the stored value move to 3 together, so the ordinary check still passes
    // before the restart.
    Get_Level_No = 3;
    ASSERT_EQ(check(), "");
    // Must run before the file is overwritten: it notes the 3 that afterRestart later compares
    // with the 2 read from the file.
    m_checks.beforeRestart(m_driver->engine());
    {
        // The file loses the write behind the game's back.
        std::ofstream(m_dir.file("settings.txt"), std::ios::trunc)
            << "veltrane-settings 1\nint GET_LEVEL_NO 2\nbool isRunMoreThanOnce true\nend\n";
    }
    ASSERT_TRUE(m_driver->start());
    EXPECT_EQ(m_checks.afterRestart(), "after a restart Get_Level_No is 2; 3 was stored before");
}

} // namespace
