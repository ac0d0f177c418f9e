// veltrane_randomplayer: plays the real game at random from a seed and checks after
// every input what must always hold; also writes the play-through scripts and runs
// the kill loop. See docs/reliability.md.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/randomplayer/CaseScripts.hpp"
#include "tools/randomplayer/KillLoop.hpp"
#include "tools/randomplayer/RandomPlayer.hpp"

namespace {

// One set of options for the three modes. A non-empty scriptsDir selects script writing, kills
// above 0 the kill loop, and otherwise a game is played. The seed and asset directory inside play
// serve the other modes too, where they need them.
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
    "      settings file after each kill\n";

// Accepts decimal text that strtoull reads to its very end: "12x" stops at the x and is refused,
// as is empty text. A leading minus is refused because strtoull would wrap "-1" to a huge value.
// errno is cleared first, since strtoull sets it on overflow but never resets it.
bool number(const std::string& text, unsigned long long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 10);
    return !text.empty() && text[0] != '-' && *end == '\0' && errno == 0;
}

// Gives nullopt for an unknown option, a missing value or a value that doesn't parse; main then
// prints the usage. An option given twice keeps its last value.
std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    o.play.assetDirectory = VELTRANE_DEFAULT_ASSETS;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The one option without a value, so it is handled before the check for a following
        // argument and may stand last.
        if (arg == "--one-finger") {
            o.play.secondFinger = false;
            continue;
        }
        if (i + 1 >= args.size()) return std::nullopt;
        const std::string& value = args[++i];
        unsigned long long n = 0;
        int w = 0, h = 0;
        // The number test is part of the condition, so "--seed abc" matches no branch and ends in
        // the final refusal.
        if (arg == "--seed" && number(value, n)) {
            o.play.seed = n;
        } else if (arg == "--events" && number(value, n)) {
            o.play.events = static_cast<long>(n);
        } else if (arg == "--kills" && number(value, n)) {
            o.kills = static_cast<int>(n);
        } else if (arg == "--size" && std::sscanf(value.c_str(), "%dx%d", &w, &h) == 2 && w >= 16 && h >= 16) {
            // "1024x768" fills both numbers and gets here; "1024" alone fills one and is refused.
            o.play.size = {static_cast<float>(w), static_cast<float>(h)};
        } else if (arg == "--settings") {
            o.play.settingsPath = value;
        } else if (arg == "--assets") {
            o.play.assetDirectory = value;
        } else if (arg == "--report") {
            o.report = value;
        } else if (arg == "--record") {
            o.play.recordPrefix = value;
        } else if (arg == "--write-scripts") {
            o.scriptsDir = value;
        } else if (arg == "--binary") {
            o.binary = value;
        } else if (arg == "--kill-dir") {
            o.killDir = value;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

void emit(const Options& o, const std::string& text)
{
    std::cout << text << std::flush;
    // Appends, so that several runs, or the two calls kill makes, add up in one report. The
    // temporary stream closes at the end of the statement, which writes the text out.
    if (!o.report.empty()) std::ofstream(o.report, std::ios::app) << text;
}

int writeScripts(const Options& o)
{
    std::string error;
    const auto scripts = randomplayer::makePlayScripts(o.play.assetDirectory, &error);
    // The order matters: the scripts are dereferenced only once they are known to exist. Either
    // step leaves its message in the same string.
    if (!scripts || !randomplayer::writePlayScripts(*scripts, o.scriptsDir, &error)) {
        std::cerr << "veltrane_randomplayer: " << error << "\n";
        return 1;
    }
    for (const auto& s : *scripts) std::cout << o.scriptsDir << "/" << s.name << ".txt\n";
    return 0;
}

int kill(const Options& o)
{
    std::string error;
    const auto scripts = randomplayer::makePlayScripts(o.play.assetDirectory, &error);
    if (!scripts) {
        std::cerr << "veltrane_randomplayer: " << error << "\n";
        return 1;
    }
    // Beside the kill directory, not inside it, because the loop empties that directory before it
    // starts: /tmp/veltrane-kills gives /tmp/veltrane-kills-all-cases.txt.
    const std::string script = o.killDir + "-all-cases.txt";
    // Takes the last script in the list, so the play-through of all cases has to stay last. The
    // temporary stream is closed here, before the loop starts a game that reads the file.
    std::ofstream(script) << scripts->back().script;
    randomplayer::KillOptions options;
    options.binary = o.binary;
    options.script = script;
    options.assets = o.play.assetDirectory;
    options.directory = o.killDir;
    options.kills = o.kills;
    options.seed = o.play.seed;
    const randomplayer::KillReport r = randomplayer::killAtRandomInstants(options);
    char line[512];
    std::snprintf(line, sizeof line,
                  "kill seed %llu: %d kills in %.1f s (a complete run takes %.1f ms), %d before the first write, %d "
                  "with a temp file left, %ld reported writes found after the kills\n",
                  static_cast<unsigned long long>(o.play.seed), r.kills, r.seconds, r.runSeconds * 1000,
                  r.killedBeforeStart, r.tempLeft, r.writesChecked);
    emit(o, line);
    // Sent as its own string, so a long failure text isn't cut to the size of the line buffer.
    if (!r.ok) emit(o, "BROKEN: " + r.failure + "\n");
    return r.ok ? 0 : 1;
}

} // namespace

// Exit status 2 means bad arguments, 1 a failure or a broken invariant, 0 success. Script writing
// is tested first, so it wins when --kills is given as well.
int main(int argc, char** argv)
{
    const std::optional<Options> o = parse(argc, argv);
    if (!o) {
        std::cerr << kUsage;
        return 2;
    }
    if (!o->scriptsDir.empty()) return writeScripts(*o);
    if (o->kills > 0) return kill(*o);
    const randomplayer::PlayReport report = randomplayer::play(o->play);
    emit(*o, randomplayer::summary(o->play, report));
    return report.ok ? 0 : 1;
}
