// The real game, started headless with the Java side, plays every advertising and
// sharing call of a run: Java receives exactly the calls, in order and with the
// arguments, that the runner's bridge events show. The binary's `--bridge jvm` does the
// same, and a class path without the bridge's class, a machine without a VM, or a FIFO
// in place of the jar or the VM library is one
// diagnostic and an otherwise unchanged run.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "GameHarness.hpp"
#include "HeadlessBinary.hpp"
#include "JavaTest.hpp"
#include "MenuEvents.hpp"
#include "TestFiles.hpp"
#include "engine/core/Json.hpp"
#include "engine/runner/Script.hpp"

namespace {

const std::string kBridgePath = std::string(VELTRANE_SOURCE_DIR) + "/tests/scripts/bridge_path.txt";

using test::linesOf;
using test::slurp;

// A recorded Java call as the signature of a runner line ("bridge share [...]"), its
// texts written by the same JSON writer as the runner's.
std::string signatureOf(const test::RecordedCall& call)
{
    std::string s = "bridge " + call.op;
    if (call.op == "admob_banner") s += " " + std::to_string(call.position);
    if (call.op == "share") {
        eng::JsonWriter texts;
        texts.beginArray();
        for (const std::string& t : call.texts) texts.value(t);
        texts.endArray();
        s += " " + texts.str();
    }
    return s;
}

std::set<std::string> opsOf(const std::vector<std::string>& bridgeSignatures)
{
    std::set<std::string> ops;
    for (const std::string& s : bridgeSignatures) ops.insert(s.substr(7, s.find(' ', 7) - 7));
    return ops;
}

const std::set<std::string> kEveryOp = {"admob_banner", "admob_interstitial", "chartboost_interstitial",
                                        "chartboost_video", "share"};

TEST(PlayThrough, JavaReceivesExactlyTheCallsOfTheRunnersBridgeEvents)
{
    std::string error;
    const auto script = eng::parseScript(slurp(kBridgePath), &error);
    ASSERT_TRUE(script.has_value()) << error;

    test::HandlerScope recording("org/veltrane/bridge/RecordingHandler");
    test::SideScope side;
    ASSERT_NE(side.side(), nullptr);
    test::Game game;
    ASSERT_TRUE(game.started());
    for (const eng::ScriptCommand& command : *script) game.session().run(command);
    EXPECT_EQ(game.runningClass(), "Phase_2");

    const std::vector<std::string> events = test::withPrefix(test::signatures(game.lines()), "bridge ");
    EXPECT_EQ(opsOf(events), kEveryOp) << "the script no longer makes every call";
    const std::vector<test::RecordedCall> calls = test::recordedCalls(recording.handler());
    std::vector<std::string> received;
    for (const test::RecordedCall& call : calls) received.push_back(signatureOf(call));
    EXPECT_EQ(received, events);
    for (const test::RecordedCall& call : calls) EXPECT_EQ(call.thread, "main") << "a call left the game's thread";
    EXPECT_TRUE(game.linesWith({"\"kind\":\"diag\"", "failed"}).empty());
}

using test::Outcome;

// Runs the binary on the script from a fresh settings file; `prefix` goes before the
// command (environment settings), `extra` after the options.
Outcome runBinary(const std::string& prefix, const std::string& extra)
{
    test::TempDir dir;
    return test::runHeadless(dir, kBridgePath, dir.file("settings.txt"), extra, prefix);
}

// The runner's output with the bridge's note of where each call went taken out.
std::string withoutSideNotes(std::string out)
{
    for (const std::string note : {" (to the jvm side)", " (no advertising or sharing on this platform)"}) {
        for (size_t at = out.find(note); at != std::string::npos; at = out.find(note, at)) out.erase(at, note.size());
    }
    return out;
}

// The runner's JSON lines only.
std::string runnerLines(const std::string& out)
{
    std::string kept;
    for (const std::string& line : linesOf(out)) {
        if (line.rfind("{\"t\":", 0) == 0) kept += line + "\n";
    }
    return kept;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

TEST(PlayThrough, TheBinarysJvmBridgePassesEveryCallToJavaAndPlaysTheSame)
{
    const Outcome plain = runBinary("", "");
    // With every JNI call checked: the VM prints a misuse on standard output, between
    // the runner's lines (and, under the sanitizer, a note on its signal handlers).
    const Outcome jvm = runBinary("JAVA_TOOL_OPTIONS=-Xcheck:jni", " --bridge jvm");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(jvm.status, 0) << jvm.err;
    EXPECT_EQ(jvm.out.find("WARNING in native method"), std::string::npos) << jvm.out;
    EXPECT_TRUE(withoutSideNotes(runnerLines(jvm.out)) == withoutSideNotes(plain.out)) << "the game played differently";

    // The logging handler's lines, in the runner's signature form.
    std::vector<std::string> logged;
    for (std::string line : linesStartingWith(jvm.err, "[java bridge] ")) logged.push_back("bridge " + line.substr(14));
    std::vector<std::string> events;
    for (std::string s : test::withPrefix(test::signatures(linesOf(jvm.out)), "bridge ")) {
        // share ["a","b"] as the logging handler writes it: share "a" "b"
        const size_t open = s.find(" [");
        if (open != std::string::npos) {
            std::string texts = s.substr(open + 2, s.size() - open - 3);
            for (size_t at = texts.find("\",\""); at != std::string::npos; at = texts.find("\",\"", at)) {
                texts.replace(at, 3, "\" \"");
            }
            s = s.substr(0, open) + " " + texts;
        }
        events.push_back(s);
    }
    EXPECT_EQ(opsOf(events), kEveryOp);
    EXPECT_EQ(logged, events);
}

TEST(PlayThrough, AJavaSideThatCannotStartIsOneDiagnosticAndAnUnchangedRun)
{
    const Outcome plain = runBinary("", "");
    ASSERT_EQ(plain.status, 0) << plain.err;
    struct Row {
        const char* name;
        std::string prefix, extra;
        const char* diagnostic;
    };
    test::TempDir empty;
    // A FIFO that nobody writes, in place of the jar and of the VM library: the Java
    // side does not start, and nothing waits for it (timeout ends a run that would).
    test::TempDir fifos;
    std::filesystem::create_directories(fifos.file("jdk/lib/server"));
    ASSERT_EQ(::mkfifo(fifos.file("bridge.jar").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(fifos.file("jdk/lib/server/libjvm.so").c_str(), 0600), 0);
    const Row rows[] = {
        {"a FIFO as the jar", "timeout 30", " --bridge jvm --class-path '" + fifos.file("bridge.jar") + "'",
         "[bridge] the Java class path entry " },
        {"a FIFO as the VM library", "JAVA_HOME='" + fifos.file("jdk") + "' timeout 30", " --bridge jvm",
         "[bridge] cannot load the Java VM library "},
        {"a class path without the class", "", " --bridge jvm --class-path '" + empty.path() + "'",
         "[bridge] no Java class org/veltrane/bridge/Bridge (java.lang.NoClassDefFoundError"},
        {"no Java VM on the machine", "JAVA_HOME=/nonexistent", " --bridge jvm",
         "[bridge] cannot load the Java VM library /nonexistent/lib/server/libjvm.so"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = runBinary(row.prefix, row.extra);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == plain.out) << "the run differs from one without the Java side";
        const std::vector<std::string> diags = linesStartingWith(run.err, "[bridge]");
        ASSERT_EQ(diags.size(), 1u) << run.err;
        EXPECT_EQ(diags[0].rfind(row.diagnostic, 0), 0u) << diags[0];
        EXPECT_TRUE(linesStartingWith(run.err, "[java bridge]").empty());
    }
}

} // namespace
