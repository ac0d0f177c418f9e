#include "tools/randomplayer/KillLoop.hpp"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/store/SettingsStore.hpp"
#include "tools/randomplayer/EventStream.hpp"
#include "tools/randomplayer/Random.hpp"

namespace randomplayer {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, int>;

struct Write {
    std::string key;
    int value = 0;
    bool operator==(const Write&) const = default;
};

struct Run {
    bool killed = false; // ended by our SIGKILL, not by itself
    int status = 0;      // exit status when it ended by itself
    std::vector<Write> writes;
};

// Starts the binary on the script with stdout to `output`; returns its pid or -1.
pid_t spawn(const KillOptions& options, const std::string& settings, const std::string& output)
{
    std::vector<std::string> args = {options.binary, "--headless", "--script", options.script, "--settings", settings};
    if (!options.assets.empty()) {
        args.push_back("--assets");
        args.push_back(options.assets);
    }
    // A child killed before it opens its output must not be credited with the last one's.
    ::unlink(output.c_str());
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0) ::_exit(126);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// The settings writes the child reported, from the complete lines of its output.
std::vector<Write> reportedWrites(const std::string& output)
{
    std::ifstream in(output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Write> writes;
    std::string line;
    while (std::getline(text, line)) {
        if (text.eof()) break; // cut off by the kill: no newline yet
        if (stringField(line, "kind") != "settings" || stringField(line, "op") != "write") continue;
        const std::optional<std::string> key = stringField(line, "key");
        const std::optional<long long> value = numberField(line, "value");
        if (key && value) writes.push_back({*key, static_cast<int>(*value)});
    }
    return writes;
}

bool hasReportedAWrite(const std::string& output)
{
    std::ifstream in(output, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"kind\":\"settings\",\"op\":\"write\"") != std::string::npos) return true;
    }
    return false;
}

Run finish(int status, const std::string& output)
{
    Run run;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.writes = reportedWrites(output);
    return run;
}

// Runs the child; with `killAfter` set, kills it that long after the start. Without,
// `firstWrite` (if given) gets the time until the child reported its first write.
std::optional<Run> runChild(const KillOptions& options, const std::string& settings, const std::string& output,
                            std::optional<Clock::duration> killAfter, std::string* error,
                            Clock::duration* firstWrite = nullptr)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(options, settings, output);
    if (pid < 0) {
        *error = "cannot fork";
        return std::nullopt;
    }
    int status = 0;
    if (killAfter) {
        std::this_thread::sleep_until(start + *killAfter);
        ::kill(pid, SIGKILL);
    } else if (firstWrite) {
        *firstWrite = Clock::duration::zero();
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (*firstWrite == Clock::duration::zero() && hasReportedAWrite(output)) *firstWrite = Clock::now() - start;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (*firstWrite == Clock::duration::zero()) *firstWrite = Clock::now() - start;
        return finish(status, output);
    }
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            *error = "waitpid failed";
            return std::nullopt;
        }
    }
    return finish(status, output);
}

// Opens a store on the file as the next start would. Empty when it reads back
// cleanly; else what went wrong.
std::string readBack(const std::string& path, Values& values)
{
    std::vector<std::string> diags;
    eng::setDiagSink([&diags](std::string_view line) { diags.emplace_back(line); });
    {
        const eng::SettingsStore store(path);
        values.clear();
        for (const eng::SettingsEntry& entry : store.entries()) values[entry.key] = entry.value;
    }
    eng::setDiagSink({});
    std::error_code ignored;
    if (fs::exists(path + ".damaged", ignored)) return "the settings file was set aside as damaged";
    if (!diags.empty()) return "reading the settings file back said: " + diags.front();
    return {};
}

Values applied(Values values, const std::vector<Write>& writes, size_t count)
{
    for (size_t i = 0; i < count && i < writes.size(); ++i) values[writes[i].key] = writes[i].value;
    return values;
}

std::string describe(const Values& values)
{
    std::string out;
    for (const auto& [key, value] : values) out += (out.empty() ? "" : ", ") + key + "=" + std::to_string(value);
    return "{" + out + "}";
}

class KillLoop {
public:
    KillLoop(const KillOptions& options, KillReport& report)
        : m_options(options), m_report(report), m_random(options.seed)
    {
        m_settings = options.directory + "/settings.txt";
        m_output = options.directory + "/child-output.jsonl";
    }

    void run();

private:
    bool fail(const std::string& what)
    {
        m_report.ok = false;
        m_report.failure = what;
        return false;
    }
    bool reference(bool firstRun);
    bool killOnce(int index);

    const KillOptions& m_options;
    KillReport& m_report;
    Random m_random;
    std::string m_settings;
    std::string m_output;
    Values m_before;                 // the file as the next run starts on it
    std::vector<Write> m_laterWrites; // what every run after the first writes, in order
    double m_firstWriteSeconds = 0;   // from the start to the first write, in a complete run
};

// A complete run; the first one seeds the store, the second gives the writes of every
// later run.
bool KillLoop::reference(bool firstRun)
{
    std::string error;
    const Clock::time_point start = Clock::now();
    Clock::duration firstWrite{};
    const std::optional<Run> run = runChild(m_options, m_settings, m_output, std::nullopt, &error, &firstWrite);
    if (!run) return fail(error);
    m_firstWriteSeconds = std::chrono::duration<double>(firstWrite).count();
    if (run->status != 0) return fail("a complete run of the script ended with status " + std::to_string(run->status));
    m_report.runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    ++m_report.completedRuns;
    if (run->writes.empty()) return fail("the script writes no settings");
    Values after;
    if (std::string problem = readBack(m_settings, after); !problem.empty()) return fail(problem);
    const Values expected = applied(m_before, run->writes, run->writes.size());
    if (after != expected) {
        return fail("after a complete run the file holds " + describe(after) + ", not " + describe(expected));
    }
    if (!firstRun) m_laterWrites = run->writes;
    m_before = after;
    return true;
}

bool KillLoop::killOnce(int index)
{
    // Most instants fall among the writes, a few before the first one and after the end.
    const double end = m_report.runSeconds * 1.1;
    const double first = std::min(m_firstWriteSeconds * 0.9, end);
    const double delay = m_random.chance(0.1) ? m_random.unit() * first : first + m_random.unit() * (end - first);
    std::string error;
    const auto killAfter = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
    const std::optional<Run> run = runChild(m_options, m_settings, m_output, killAfter, &error);
    if (!run) return fail(error);
    const std::string where = eng::formatString("kill %d (%.2f ms after the start): ", index, delay * 1000);
    if (!run->killed && run->status != 0) {
        return fail(where + "the run ended with status " + std::to_string(run->status));
    }
    const size_t k = run->writes.size();
    if (k > m_laterWrites.size() ||
        !std::equal(run->writes.begin(), run->writes.end(), m_laterWrites.begin())) {
        return fail(where + "the run reported other writes than a complete run does");
    }
    std::error_code ignored;
    // Temp files are "<file>.tmp.<pid>.<n>": one left means the kill fell inside a write.
    const std::string tempPrefix = fs::path(m_settings).filename().string() + ".tmp";
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_settings).parent_path(), ignored)) {
        if (entry.path().filename().string().rfind(tempPrefix, 0) == 0) {
            ++m_report.tempLeft;
            break;
        }
    }
    Values after;
    if (std::string problem = readBack(m_settings, after); !problem.empty()) return fail(where + problem);
    // The reported writes are all there; the next one may have landed unreported.
    const Values reported = applied(m_before, m_laterWrites, k);
    const Values oneMore = applied(m_before, m_laterWrites, k + 1);
    if (after != reported && after != oneMore) {
        return fail(where + "the file holds " + describe(after) + " after " + std::to_string(k) +
                    " reported writes; expected " + describe(reported));
    }
    if (run->killed) ++m_report.kills;
    if (run->killed && k == 0) ++m_report.killedBeforeStart;
    m_report.writesChecked += static_cast<long>(k);
    m_before = after;
    return true;
}

void KillLoop::run()
{
    std::error_code ignored;
    fs::remove_all(m_options.directory, ignored);
    fs::create_directories(m_options.directory, ignored);
    const Clock::time_point start = Clock::now();
    if (!reference(true) || !reference(false)) return;
    for (int i = 1; m_report.kills < m_options.kills; ++i) {
        if (!killOnce(i)) return;
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        if (m_options.budgetSeconds > 0 && spent > m_options.budgetSeconds) break;
    }
}

} // namespace

KillReport killAtRandomInstants(const KillOptions& options)
{
    KillReport report;
    const Clock::time_point start = Clock::now();
    KillLoop(options, report).run();
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return report;
}

} // namespace randomplayer
