// The real binary plays scripts: the main path to case 1 solved gives the same bytes
// on every run from the same fresh settings, and a bad script stops the run before
// anything happens.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "MenuEvents.hpp"

namespace {

using Sigs = std::vector<std::string>;

const std::string kMainPath = std::string(VELTRANE_SOURCE_DIR) + "/tests/scripts/main_path.txt";

struct Outcome {
    int status = -1; // the exit status; -1 when the process did not exit by itself
    std::string out, err;
};

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `veltrane --headless` on a script with a settings file; `extra` is appended to
// the options as it is.
Outcome runBinary(const test::TempDir& dir, const std::string& script, const std::string& settings,
              const std::string& extra = "")
{
    const std::string command = std::string("'") + VELTRANE_BINARY + "' --headless --script '" + script +
                                "' --settings '" + settings + "' --assets '" + VELTRANE_TEST_ASSETS + "'" + extra +
                                " > '" + dir.file("out.txt") + "' 2> '" + dir.file("err.txt") + "'";
    const int raw = std::system(command.c_str());
    Outcome run;
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = slurp(dir.file("out.txt"));
    run.err = slurp(dir.file("err.txt"));
    return run;
}

// Twice from no settings file at all, with the same path: the same bytes, and the
// run did reach the case solved screen by the script's fixed points.
TEST(RunnerScript, MainPathGivesTheSameOutputOnEveryRun)
{
    test::TempDir dir;
    const std::string settings = dir.file("settings.txt");
    const Outcome first = runBinary(dir, kMainPath, settings);
    const std::string savedAfterFirst = slurp(settings);
    std::filesystem::remove(settings);
    const Outcome second = runBinary(dir, kMainPath, settings);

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

// A bad line anywhere stops the run before the start-up: status 2, a message naming
// the line on stderr, no output and no settings written.
TEST(RunnerScript, BadLineStopsTheRunWithStatusTwo)
{
    struct Row {
        const char* name;
        const char* script;
        const char* message;
    };
    const Row rows[] = {
        {"unknown command", "tap 509 362\nwait 1\njump 3\n", "line 3: unknown command 'jump'"},
        {"missing argument", "tap 509\n", "line 1:"},
        {"not a number", "# comment\nwait soon\n", "line 2:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        {
            std::ofstream(dir.file("script.txt")) << row.script;
        }
        const Outcome run = runBinary(dir, dir.file("script.txt"), dir.file("settings.txt"));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
    }
}

// The runner's manual says an unknown --scene stops the run like a bad script line.
TEST(RunnerScript, UnknownSceneStopsTheRunBeforeTheStartUp)
{
    test::TempDir dir;
    {
        std::ofstream(dir.file("script.txt")) << "dump\n";
    }
    const Outcome run = runBinary(dir, dir.file("script.txt"), dir.file("settings.txt"), " --scene Nowhere");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Nowhere"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
}

} // namespace
