// veltrane_randomplayer: plays the real game at random from a seed and checks after
// every input what must always hold; also writes the play-through scripts and runs
// the kill loop. See docs/reliability.md.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Options.hpp"
#include "tools/randomplayer/CaseScripts.hpp"
#include "tools/randomplayer/KillLoop.hpp"
#include "tools/randomplayer/RandomPlayer.hpp"

namespace {

// The fields also choose the mode: a scriptsDir writes scripts, kills above 0 runs the kill loop,
// and otherwise the game is played. The seed and asset directory inside play serve the other modes
// too.
struct Options {
    randomplayer::PlayerOptions play;
    std::string report;
    std::string scriptsDir;
    int kills = 0;
    std::string binary = VELTRANE_BINARY;
    std::string killDir = "/tmp/veltrane-kills";
};

constexpr const char* kUsage =
    "Usage:\n"
    "  veltrane_randomplayer [--seed N] [--events N] [--settings FILE] [--report FILE]\n"
    "                        [--size WxH] [--assets DIR] [--one-finger] [--record PREFIX]\n"
    "      plays N events (default 100000) from the seed and checks the invariants after each;\n"
    "      exit status 1 on the first broken one, with the seed and the event\n"
    "  veltrane_randomplayer --write-scripts DIR [--assets DIR]\n"
    "      writes the play-through scripts (case-1..5, all-cases) for the runner\n"
    "  veltrane_randomplayer --kills N [--seed N] [--binary FILE] [--kill-dir DIR] [--report FILE]\n"
    "      kills the game binary playing all-cases N times at random instants and checks the\n"
    "      settings file after each kill\n"
    "  veltrane_randomplayer --help\n";

// Refusals are one line; the usage is for --help.
std::optional<Options> parse(int argc, char** argv, std::string& error)
{
    Options o;
    o.play.assetDirectory = VELTRANE_DEFAULT_ASSETS;
    constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
    // The int limit keeps the casts to int and long below from overflowing, even where long has 32
    // bits.
    constexpr std::uint64_t kMaxCount = std::numeric_limits<int>::max();
    eng::OptionReader reader(std::vector<std::string>(argv + 1, argv + argc));
    while (reader.next()) {
        if (reader.is("--one-finger")) {
            o.play.secondFinger = false;
        } else if (reader.is("--seed")) {
            if (auto n = reader.number(0, kAny, "--seed takes a whole number")) o.play.seed = *n;
        } else if (reader.is("--events")) {
            if (auto n = reader.number(0, kMaxCount, "--events takes a whole number up to 2147483647")) {
                o.play.events = static_cast<long>(*n);
            }
        } else if (reader.is("--kills")) {
            if (auto n = reader.number(0, kMaxCount, "--kills takes a whole number up to 2147483647")) {
                o.kills = static_cast<int>(*n);
            }
        } else if (reader.is("--size")) {
            if (auto size = reader.size({16, 16}, {16384, 16384}, "--size takes WxH, each 16 to 16384, for example 1024x768")) {
                // Whole numbers up to 16384 convert to float exactly.
                o.play.size = {static_cast<float>(size->width), static_cast<float>(size->height)};
            }
        } else if (reader.is("--settings")) {
            if (auto value = reader.text()) o.play.settingsPath = *value;
        } else if (reader.is("--assets")) {
            if (auto value = reader.text()) o.play.assetDirectory = *value;
        } else if (reader.is("--report")) {
            if (auto value = reader.text()) o.report = *value;
        } else if (reader.is("--record")) {
            if (auto value = reader.text()) o.play.recordPrefix = *value;
        } else if (reader.is("--write-scripts")) {
            if (auto value = reader.text()) o.scriptsDir = *value;
        } else if (reader.is("--binary")) {
            if (auto value = reader.text()) o.binary = *value;
        } else if (reader.is("--kill-dir")) {
            if (auto value = reader.text()) o.killDir = *value;
        } else {
            reader.refuseUnknown();
        }
    }
    // The branches above don't return on a bad value; they leave the default standing, and the
    // reader's refusal is looked at once here. No half-read options leave this function.
    if (reader.refused()) {
        error = reader.error();
        return std::nullopt;
    }
    return o;
}

// Appends, so several runs can share one report file. The temporary stream closes at the end of
// its statement, which writes the text out before the next call opens the file again.
void emit(const Options& o, const std::string& text)
{
    std::cout << text << std::flush;
    if (!o.report.empty()) std::ofstream(o.report, std::ios::app) << text;
}

int writeScripts(const Options& o)
{
    std::string error;
    const auto scripts = randomplayer::makePlayScripts(o.play.assetDirectory, &error);
    // The order matters: the scripts are dereferenced only once they are known to exist. Either
    // step reports through the same error string.
    if (!scripts || !randomplayer::writePlayScripts(*scripts, o.scriptsDir, &error)) {
        std::cerr << "veltrane_randomplayer: " << error << "\n";
        return 1;
    }
    for (const auto& s : *scripts) std::cout << o.scriptsDir << "/" << s.name << ".txt\n";
    return 0;
}

// Builds the play-through scripts in memory, writes the last one out for the game binary, and
// hands the kill loop its paths, count and seed. Returns the process's exit status.
int kill(const Options& o)
{
    std::string error;
    const auto scripts = randomplayer::makePlayScripts(o.play.assetDirectory, &error);
    if (!scripts) {
        std::cerr << "veltrane_randomplayer: " << error << "\n";
        return 1;
    }
    // Beside the kill directory, not in it, because the loop empties that directory before it
    // starts. For /tmp/veltrane-kills this gives /tmp/veltrane-kills-all-cases.txt.
    const std::string script = o.killDir + "-all-cases.txt";
    // Relies on makePlayScripts putting the all-cases script last. The temporary stream closes
    // here, so the whole script is on file before the binary is started.
    std::ofstream(script) << scripts->back().script;
    randomplayer::KillOptions options;
    options.binary = o.binary;
    options.script = script;
    options.assets = o.play.assetDirectory;
    options.directory = o.killDir;
    options.kills = o.kills;
    options.seed = o.play.seed;
    const randomplayer::KillReport r = randomplayer::killAtRandomInstants(options);
    // Holds only fixed text and a few numbers, which fit easily. The failure text can be of any
    // length, so it is emitted separately as a string.
    char line[512];
    std::snprintf(line, sizeof line,
                  "kill seed %llu: %d kills in %.1f s (a complete run takes %.1f ms), %d before the first write, %d "
                  "with a temp file left, %ld reported writes found after the kills\n",
                  static_cast<unsigned long long>(o.play.seed), r.kills, r.seconds, r.runSeconds * 1000,
                  r.killedBeforeStart, r.tempLeft, r.writesChecked);
    emit(o, line);
    if (!r.ok) emit(o, "BROKEN: " + r.failure + "\n");
    return r.ok ? 0 : 1;
}

} // namespace

// Exit status 0 means everything held, 1 a broken check or scripts that could not be made, and 2 a
// refused command line, so a calling script can tell a bad option from a real failure.
int main(int argc, char** argv)
{
    // Looked for before any parsing, so --help prints the usage even next to an option that would
    // be refused.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    std::string error;
    const std::optional<Options> o = parse(argc, argv, error);
    if (!o) {
        std::cerr << "veltrane_randomplayer: " << error << " (see --help)\n";
        return 2;
    }
    // Writing scripts wins when --kills is given as well, and --kills 0 falls through to an
    // ordinary play.
    if (!o->scriptsDir.empty()) return writeScripts(*o);
    if (o->kills > 0) return kill(*o);
    const randomplayer::PlayReport report = randomplayer::play(o->play);
    emit(*o, randomplayer::summary(o->play, report));
    return report.ok ? 0 : 1;
}
