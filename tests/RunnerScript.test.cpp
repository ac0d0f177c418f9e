// The real binary plays scripts: the main path to case 1 solved gives the same bytes
// on every run from the same fresh settings, and a bad script stops the run before
// anything happens.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "HeadlessBinary.hpp"
#include "MenuEvents.hpp"
#include "TestFiles.hpp"
#include "engine/store/SaveLock.hpp"

namespace {

using Sigs = std::vector<std::string>;

const std::string kMainPath = std::string(VELTRANE_SOURCE_DIR) + "/tests/scripts/main_path.txt";

using test::Outcome;
using test::linesOf;
using test::slurp;

// Twice from no settings file at all, with the same path: the same bytes, and the
// run did reach the case solved screen by the script's fixed points.
TEST(RunnerScript, MainPathGivesTheSameOutputOnEveryRun)
{
    test::TempDir dir;
    const std::string settings = dir.file("settings.txt");
    const Outcome first = test::runHeadless(dir, kMainPath, settings);
    const std::string savedAfterFirst = slurp(settings);
    std::filesystem::remove(settings);
    const Outcome second = test::runHeadless(dir, kMainPath, settings);

    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    ASSERT_FALSE(first.out.empty());
    EXPECT_TRUE(first.out == second.out) << "the two runs differ";
    EXPECT_EQ(slurp(settings), savedAfterFirst);

    const std::vector<std::string> lines = linesOf(first.out);
    const Sigs sigs = test::signatures(lines);
    EXPECT_EQ(test::withPrefix(sigs, "scene "),
              (Sigs{"scene run MainScreen", "scene replace Level_Screen", "scene fade Select_File",
                    "scene fade Phase_1", "scene replace Level_Complite_Screen"}));
    size_t finds = 0;
    for (const std::string& s : sigs) finds += s.rfind("log rightcount=", 0) == 0 ? 1 : 0;
    EXPECT_EQ(finds, 10u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(test::jsonField(lines.back(), "kind"), "state");
    EXPECT_NE(lines.back().find("\"screen\":{\"class\":\"Level_Complite_Screen\""), std::string::npos);
    EXPECT_NE(savedAfterFirst.find("\nint GET_LEVEL_NO 2\n"), std::string::npos) << savedAfterFirst;
}

// A bad line anywhere, or a script that is not a readable text file, stops the run
// before the start-up: status 2, a message on stderr, no output and nothing written.
TEST(RunnerScript, BadScriptStopsTheRunWithStatusTwo)
{
    enum class Where { File, Directory, DevZero, Huge };
    struct Row {
        const char* name;
        std::string script;
        const char* message;
        Where where = Where::File;
    };
    const std::string longWord(5000, 'x');
    const Row rows[] = {
        {"unknown command", "tap 509 362\nwait 1\njump 3\n", "line 3: unknown command 'jump'"},
        {"missing argument", "tap 509\n", "line 1:"},
        {"extra argument", "wait 1\ntap 1 2 3\n", "line 2: 'tap' takes 2 argument(s)"},
        {"not a number", "# comment\nwait soon\n", "line 2:"},
        {"NUL inside a number", std::string("wait 2\0e5\n", 10), "line 1: a NUL byte"},
        {"NUL inside a path", std::string("dump\nscreenshot a\0b.png\n", 23), "line 2: a NUL byte"},
        {"long bad word", "wait 1\n" + longWord + "\n", "line 2: unknown command 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
        {"a line past 8192 bytes", "wait 1\n" + std::string(9000, ' ') + "dump\n", "line 2: longer than 8192 bytes"},
        {"a directory", "", "not a file", Where::Directory},
        {"a device", "", "not a regular file", Where::DevZero},
        {"too large", "", "larger than", Where::Huge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        std::string script = dir.file("script.txt");
        switch (row.where) {
        case Where::File: std::ofstream(script, std::ios::binary) << row.script; break;
        case Where::Directory: std::filesystem::create_directory(script); break;
        case Where::DevZero: script = "/dev/zero"; break;
        case Where::Huge: {
            // Valid all through: only its size is wrong.
            std::ofstream out(script, std::ios::binary);
            const std::string block = std::string(1023, '#') + "\n";
            for (int i = 0; i <= 64 * 1024; ++i) out << block;
            break;
        }
        }
        const Outcome run = test::runHeadless(dir, script, dir.file("settings.txt"));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 300u) << "a bad word is echoed whole";
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt.lock")));
    }
}

// A run whose output was lost has failed: standard output full or closed gives a
// non-zero status and says so on stderr.
TEST(RunnerScript, OutputThatCannotBeWrittenFailsTheRun)
{
    struct Row {
        const char* name;
        const char* redirect;
        const char* script;
    };
    // The third ends through the exit confirmation's yes: the game ends the process.
    const Row rows[] = {{"full device", "> /dev/full", "wait 1\nstate\n"},
                        {"closed", ">&-", "wait 1\nstate\n"},
                        {"full device, the game exits", "> /dev/full", "wait 3\ntap 350 194\nframes 60\ntap 332 365\nwait 5\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        std::ofstream(dir.file("script.txt")) << row.script;
        const std::string command = std::string("'") + VELTRANE_BINARY + "' --headless --script '" +
                                    dir.file("script.txt") + "' --settings '" + dir.file("settings.txt") +
                                    "' --assets '" + VELTRANE_TEST_ASSETS + "' " + row.redirect + " 2> '" +
                                    dir.file("err.txt") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_NE(WEXITSTATUS(raw), 0);
        EXPECT_NE(slurp(dir.file("err.txt")).find("output"), std::string::npos) << slurp(dir.file("err.txt"));
        // The settings file must not have taken the output's place.
        const std::string saved = slurp(dir.file("settings.txt"));
        EXPECT_TRUE(saved.empty() || saved.rfind("veltrane-settings 1\n", 0) == 0) << saved.substr(0, 200);
    }
}

// A second game on a save that another process plays on: the headless runner and the
// desktop both say so and exit with status 3 before touching anything (a damaged
// file is not set aside, a dead writer's temp file is not removed). Once the lock is
// free, the same start does both.
TEST(RunnerScript, SecondGameOnTheSameSaveIsRefusedAndTouchesNothing)
{
    test::TempDir dir;
    const std::string settings = dir.file("settings.txt");
    const std::string stale = settings + ".tmp.2147483646.0";
    std::ofstream(settings) << "not a settings file\n";
    std::ofstream(stale) << "veltrane-settings 1\n";
    std::ofstream(dir.file("script.txt")) << "wait 1\n";
    {
        std::optional<eng::SaveLock> lock;
        std::string message;
        ASSERT_EQ(eng::SaveLock::acquire(settings, lock, message), eng::SaveLock::Result::Held) << message;

        const Outcome headless = test::runHeadless(dir, dir.file("script.txt"), settings);
        EXPECT_EQ(headless.status, 3);
        EXPECT_NE(headless.err.find("in use by another Veltrane"), std::string::npos) << headless.err;
        EXPECT_EQ(headless.out, "");

        const std::string command = std::string("'") + VELTRANE_BINARY + "' --settings '" + settings + "' --assets '" +
                                    VELTRANE_TEST_ASSETS + "' > /dev/null 2> '" + dir.file("err.txt") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 3);
        EXPECT_NE(slurp(dir.file("err.txt")).find("in use by another Veltrane"), std::string::npos);

        EXPECT_EQ(slurp(settings), "not a settings file\n");
        EXPECT_FALSE(std::filesystem::exists(settings + ".damaged"));
        EXPECT_TRUE(std::filesystem::exists(stale));
    }
    const Outcome alone = test::runHeadless(dir, dir.file("script.txt"), settings);
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(std::filesystem::exists(settings + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// Whatever comes from outside (a settings key, a folder's name, a script, a FIFO as a
// screenshot) leaves every output line valid UTF-8 JSON, and nothing hangs.
bool isUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

TEST(RunnerScript, OutsideBytesNeverBreakTheOutputOrHoldTheRun)
{
    test::TempDir dir;
    const std::string settings = dir.file("settings.txt");
    std::ofstream(settings, std::ios::binary) << "veltrane-settings 1\nint key\xff\xfe 3\nend\n";
    const std::string assets = dir.file("pack\xff");
    std::filesystem::create_directory(assets);
    const std::string fifo = dir.file("shot.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With a byte order mark, as an editor may save it.
    std::ofstream(dir.file("script.txt"), std::ios::binary) << "\xEF\xBB\xBFwait 1\nstate\nscreenshot " << fifo << "\nstate\n";
    const Outcome run = test::runBinary(dir, " --headless --script '" + dir.file("script.txt") + "' --settings '" + settings +
                                                 "' --assets '" + assets + "'",
                                        "timeout 60");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_TRUE(isUtf8(line)) << line;
    EXPECT_EQ(test::jsonField(lines.back(), "kind"), "state");
    EXPECT_NE(run.out.find(R"(key\ufffd\ufffd)"), std::string::npos);
    EXPECT_NE(run.out.find("cannot create " + fifo), std::string::npos);
}

TEST(RunnerScript, BadOptionsStopTheRunAndEchoNothingRaw)
{
    test::TempDir dir;
    std::ofstream(dir.file("script.txt")) << "wait 1\n";
    const Outcome empty = test::runBinary(dir, " --headless --script '" + dir.file("script.txt") + "' --settings ''");
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("--settings takes a file name"), std::string::npos) << empty.err;
    EXPECT_EQ(empty.out, "");

    const std::string name = "\x1b]0;owned\x07\x1b[2J" + std::string(100000, 'N');
    const Outcome scene = test::runHeadless(dir, dir.file("script.txt"), dir.file("settings.txt"), " --scene '" + name + "'");
    EXPECT_EQ(scene.status, 2);
    EXPECT_NE(scene.err.find("no screen class named"), std::string::npos) << scene.err.substr(0, 200);
    EXPECT_EQ(scene.err.find('\x1b'), std::string::npos);
    EXPECT_LT(scene.err.size(), 300u);
}

// A save that cannot be written (its folder's place is taken by a file) is reported
// as not saved, never as a write: "op":"write" means the file holds it.
TEST(RunnerScript, WriteThatFailsIsReportedAsUnsaved)
{
    test::TempDir dir;
    std::ofstream(dir.file("folder")) << "a file where the save's folder should be\n";
    const std::string settings = dir.file("folder") + "/settings.txt";
    std::ofstream(dir.file("script.txt")) << "wait 2\nbackground\nforeground\n";
    const Outcome run = test::runHeadless(dir, dir.file("script.txt"), settings);
    EXPECT_EQ(run.status, 0) << run.err;
    int writes = 0, unsaved = 0, keptInMemory = 0;
    for (const std::string& line : linesOf(run.out)) {
        if (test::jsonField(line, "kind") == "settings") {
            writes += test::jsonField(line, "op") == "write" || test::jsonField(line, "op") == "flush";
            unsaved += test::jsonField(line, "op") == "unsaved";
        }
        keptInMemory += line.find("kept in memory only") != std::string::npos;
    }
    EXPECT_EQ(writes, 0) << run.out;
    EXPECT_GT(unsaved, 2);
    EXPECT_EQ(unsaved, keptInMemory);
}

// A screenshot that cannot be written whole (here a file size limit, as a full disk
// does) gives one diag line, leaves no partial picture, and the run goes on.
TEST(RunnerScript, ScreenshotThatCannotBeWrittenIsReportedAndRemoved)
{
    test::TempDir dir;
    const std::string shot = dir.file("shot.png");
    std::ofstream(dir.file("script.txt")) << "wait 3\nscreenshot " << shot << "\nwait 1\nstate\n";
    const std::string command = std::string("trap '' XFSZ; ulimit -f 100; '") + VELTRANE_BINARY +
                                "' --headless --script '" + dir.file("script.txt") + "' --settings '" +
                                dir.file("settings.txt") + "' --assets '" + VELTRANE_TEST_ASSETS + "' > '" +
                                dir.file("out.txt") + "'";
    const int raw = std::system(("bash -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::vector<std::string> lines = linesOf(slurp(dir.file("out.txt")));
    std::vector<std::string> failures;
    for (const std::string& line : lines) {
        if (line.find("[screenshot] cannot write " + shot) != std::string::npos) failures.push_back(line);
    }
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(shot));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(test::jsonField(lines.back(), "kind"), "state");
}

// `wait` rounds to whole frames of 1/60 s, as the manual says: 0.01 s is one frame.
TEST(RunnerSession, WaitRoundsToWholeFrames)
{
    const std::pair<double, std::uint64_t> rows[] = {{0.01, 1}, {0.008, 0}, {0.0084, 1}, {0.025, 2}, {1.5, 90}};
    test::Game game;
    for (const auto& [seconds, frames] : rows) {
        SCOPED_TRACE(seconds);
        const std::uint64_t before = game.director().frame();
        game.wait(seconds);
        EXPECT_EQ(game.director().frame() - before, frames);
    }
}

// `state` prints a stored bool as true or false and an int as a number, each in its
// own type whatever its value.
TEST(RunnerSession, StatePrintsStoredBooleansAsTrueAndFalse)
{
    test::Game game;
    game.engine().settings().setBool("a_false_flag", false);
    game.engine().settings().setInt("an_int_one", 1);
    game.takeLines();
    game.session().state();
    const std::vector<std::string> lines = game.takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"isRunMoreThanOnce\":true"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"a_false_flag\":false"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"an_int_one\":1"), std::string::npos) << lines[0];
}

// The runner's manual says an unknown --scene stops the run like a bad script line.
TEST(RunnerScript, UnknownSceneStopsTheRunBeforeTheStartUp)
{
    test::TempDir dir;
    {
        std::ofstream(dir.file("script.txt")) << "dump\n";
    }
    const Outcome run = test::runHeadless(dir, dir.file("script.txt"), dir.file("settings.txt"), " --scene Nowhere");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Nowhere"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
}

} // namespace
