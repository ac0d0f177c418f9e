// Killed at any instant: the game binary plays case 1 through and is killed with
// SIGKILL at random instants, over and over on one settings file; after every kill
// the file reads back with no damage and holds every write the game had reported.
// Two stand-in writers that break the rules show that the loop notices.
#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include "GameHarness.hpp"
#include "engine/core/Log.hpp"
#include "tools/randomplayer/CaseScripts.hpp"
#include "tools/randomplayer/KillLoop.hpp"

namespace {

using randomplayer::KillOptions;
using randomplayer::KillReport;

std::string summary(const KillReport& r)
{
    return eng::formatString("%d kills in %.1f s (one run %.1f ms), %d before the first write, %d left a temp file, "
                             "%ld writes checked%s%s",
                             r.kills, r.seconds, r.runSeconds * 1000, r.killedBeforeStart, r.tempLeft, r.writesChecked,
                             r.ok ? "" : ": ", r.failure.c_str());
}

class KillAtAnyInstant : public testing::TestWithParam<std::uint64_t> {};

TEST_P(KillAtAnyInstant, EveryKillLeavesAFileThatHoldsTheReportedWrites)
{
    std::string error;
    const auto scripts = randomplayer::makePlayScripts(VELTRANE_TEST_ASSETS, &error);
    ASSERT_TRUE(scripts) << error;
    test::TempDir dir;
    // Case 1 from the main screen: start-up writes, a hint, ten scores, the completion.
    // The long run (docs/reliability.md) plays all five cases.
    const std::string script = dir.file("case-1.txt");
    std::ofstream(script) << scripts->front().script;

    KillOptions options;
    options.binary = VELTRANE_BINARY;
    options.script = script;
    options.assets = VELTRANE_TEST_ASSETS;
    options.directory = dir.file("kills");
    // A fixed count, not a time budget: the sanitizer build runs the game several
    // times slower, and a loaded machine slower still.
    options.kills = 100;
    options.seed = GetParam();
    const KillReport report = randomplayer::killAtRandomInstants(options);
    ASSERT_TRUE(report.ok) << summary(report);
    std::cout << summary(report) << "\n";
    EXPECT_EQ(report.kills, 100);
    // The instants really fall inside the run. The instants are drawn from one timed
    // run; on a machine busier than it was then, the first write comes later and
    // more kills land before it, so the bound leaves room for that.
    EXPECT_LT(report.killedBeforeStart, report.kills * 3 / 4);
    EXPECT_GT(report.writesChecked, 2L * report.kills);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KillAtAnyInstant, testing::Values(1, 2, 3));

// A writer that reports `value` for key K twenty times, written the way `body` says.
KillReport killStandIn(const test::TempDir& dir, const std::string& body)
{
    const std::string writer = dir.file("writer.sh");
    std::ofstream(writer) << "#!/bin/sh\n"
                             "# Called as the game is: --headless --script S --settings FILE\n"
                             "settings=\"$5\"\n"
                             "i=0\n"
                             "while [ $i -lt 20 ]; do\n"
                             "  i=$((i + 1))\n"
                          << body
                          << "done\n";
    ::chmod(writer.c_str(), 0755);
    std::ofstream(dir.file("script.txt")) << "wait 1\n";
    KillOptions options;
    options.binary = writer;
    options.script = dir.file("script.txt");
    options.directory = dir.file("kills");
    options.kills = 60;
    return randomplayer::killAtRandomInstants(options);
}

// The write event, as the runner prints it.
constexpr const char* kReport =
    "  printf '{\"kind\":\"settings\",\"op\":\"write\",\"key\":\"K\",\"value\":%d}\\n' $i\n";

TEST(KillLoop, NoticesAWriterThatRewritesTheFileInPlace)
{
    test::TempDir dir;
    const KillReport report = killStandIn(dir, std::string("  printf 'veltrane-settings 1\\n' > \"$settings\"\n"
                                                           "  sleep 0.002\n"
                                                           "  printf 'int K %d\\nend\\n' $i >> \"$settings\"\n") +
                                                   kReport);
    ASSERT_FALSE(report.ok) << summary(report);
    EXPECT_NE(report.failure.find("set aside as damaged"), std::string::npos) << report.failure;
}

TEST(KillLoop, NoticesAWriterThatReportsBeforeTheWriteIsDone)
{
    test::TempDir dir;
    const KillReport report = killStandIn(dir, std::string(kReport) +
                                                   "  printf 'veltrane-settings 1\\nint K %d\\nend\\n' $i"
                                                   " > \"$settings.new\"\n"
                                                   "  sleep 0.002\n"
                                                   "  mv \"$settings.new\" \"$settings\"\n");
    ASSERT_FALSE(report.ok) << summary(report);
    EXPECT_NE(report.failure.find("reported writes; expected"), std::string::npos) << report.failure;
}

} // namespace
