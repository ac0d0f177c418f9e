#include "tools/randomplayer/RandomPlayer.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "tools/randomplayer/Driver.hpp"
#include "tools/randomplayer/EventStream.hpp"
#include "tools/randomplayer/Random.hpp"
#include "tools/randomplayer/Targets.hpp"

namespace randomplayer {
namespace {

namespace fs = std::filesystem;

// A scratch directory for the settings file (when none is given) and its copies.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "veltrane-randomplayer-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

eng::RunnerOptions runnerOptions(const PlayerOptions& options, const Scratch& scratch)
{
    eng::RunnerOptions runner;
    runner.size = options.size;
    runner.settingsPath = options.settingsPath.empty() ? scratch.path() + "/settings.txt" : options.settingsPath;
    runner.assetDirectory = options.assetDirectory;
    runner.seed = options.seed;
    return runner;
}

class Player {
public:
    Player(const PlayerOptions& options, PlayReport& report)
        : m_options(options),
          m_report(report),
          m_random(options.seed),
          m_lines([this](std::string_view line) { onLine(line); }),
          m_out(&m_lines),
          m_checks(report.stats),
          m_driver(runnerOptions(options, m_scratch), m_out)
    {
    }

    void run();

private:
    void onLine(std::string_view line)
    {
        if (m_recordOutput) *m_recordOutput << line << '\n';
        m_checks.onLine(line);
    }
    void startRecording();
    bool stopped() const { return !m_report.ok || m_report.stats.events >= m_options.events; }
    void startSession();
    bool after();
    bool failed(const std::string& what);
    bool checkNow();
    void restart();

    void act();
    void actWithPurpose();
    void actAtRandom();

    bool down(eng::Vec2 at);
    bool move(eng::Vec2 at);
    bool up(eng::Vec2 at);
    bool tap(eng::Vec2 at);
    bool wait(long frames);
    bool trip();
    bool killProcess();
    bool drag();
    bool burst();
    bool secondFinger();

    eng::Vec2 anywhere();
    eng::Vec2 outside();
    eng::Vec2 onSomething();
    eng::Vec2 somewhere();
    long someFrames();
    eng::Size view() const { return m_options.size; }

    const PlayerOptions& m_options;
    PlayReport& m_report;
    Random m_random;
    Scratch m_scratch;
    LineStream m_lines;
    std::ostream m_out;
    Invariants m_checks;
    std::unique_ptr<std::ofstream> m_record;
    std::unique_ptr<std::ofstream> m_recordOutput;
    long m_sessions = 0;
    long m_sceneGeneration = -1;
    bool m_purposeful = false;
    bool m_inBackground = false;
    // Last: the session prints into everything above until it is gone.
    Driver m_driver;
};

void Player::run()
{
    startSession();
    while (!stopped()) act();
    // The file as the run leaves it must read back too.
    if (m_report.ok) failed(m_checks.checkFile(m_driver.engine(), m_scratch.path()));
}

void Player::startSession()
{
    ++m_sessions;
    if (!m_options.recordPrefix.empty()) startRecording();
    m_inBackground = false;
    m_sceneGeneration = -1;
    if (!m_driver.start()) {
        failed("the game did not start");
        return;
    }
    if (checkNow()) failed(m_checks.checkFile(m_driver.engine(), m_scratch.path()));
}

// PREFIX-N.txt: the inputs as a runner script; PREFIX-N.settings.txt: the settings
// file as the session found it; PREFIX-N.jsonl: what the session printed. The runner
// started like that prints the same, byte for byte.
void Player::startRecording()
{
    const std::string base = eng::formatString("%s-%ld", m_options.recordPrefix.c_str(), m_sessions);
    m_driver.recordTo(nullptr);
    const std::string settings = m_driver.options().settingsPath;
    std::error_code error;
    fs::remove(base + ".settings.txt", error);
    if (fs::exists(settings, error)) fs::copy_file(settings, base + ".settings.txt", error);
    m_recordOutput = std::make_unique<std::ofstream>(base + ".jsonl");
    m_record = std::make_unique<std::ofstream>(base + ".txt");
    *m_record << eng::formatString("# random player seed %llu, session %ld: replay with\n"
                                   "# veltrane --headless --script %s.txt --seed %llu --size %.0fx%.0f"
                                   " --settings (a copy of %s.settings.txt, or none if there is none)\n",
                                   static_cast<unsigned long long>(m_options.seed), m_sessions, base.c_str(),
                                   static_cast<unsigned long long>(m_options.seed), static_cast<double>(view().width),
                                   static_cast<double>(view().height), base.c_str());
    m_driver.recordTo(m_record.get());
}

bool Player::failed(const std::string& what)
{
    if (what.empty()) return false;
    if (m_report.ok) {
        m_report.ok = false;
        m_report.failedAt = m_report.stats.events;
        m_report.failure = what;
        m_report.lastLines = m_lines.recent();
    }
    return true;
}

// True when everything holds.
bool Player::checkNow() { return !failed(m_checks.check(m_driver.engine())); }

void Player::restart()
{
    m_checks.beforeRestart(m_driver.engine());
    m_driver.stop();
    startSession();
    if (m_report.ok) failed(m_checks.afterRestart());
}

// After each input: the checks, a restart where the game ended its process, and now
// and then a read-back of the settings file.
bool Player::after()
{
    ++m_report.stats.events;
    if (!checkNow()) return false;
    if (m_driver.hasExited()) {
        restart();
    } else if (m_report.stats.events % m_options.fileCheckEvery == 0) {
        failed(m_checks.checkFile(m_driver.engine(), m_scratch.path()));
    }
    return !stopped();
}

bool Player::down(eng::Vec2 at)
{
    m_driver.down(at);
    return after();
}

bool Player::move(eng::Vec2 at)
{
    m_driver.move(at);
    return after();
}

bool Player::up(eng::Vec2 at)
{
    m_driver.up(at);
    return after();
}

bool Player::tap(eng::Vec2 at) { return down(at) && up(at); }

// One input however many frames it runs; the checks run after every frame.
bool Player::wait(long frames)
{
    for (long i = 0; i < frames; ++i) {
        m_driver.frames(1);
        if (!checkNow()) return false;
    }
    return after();
}

// Background and back, now and then with a doubled call as a platform might send.
bool Player::trip()
{
    m_driver.background();
    m_inBackground = true;
    if (!after()) return false;
    if (m_random.chance(0.1)) {
        m_driver.background();
        if (!after()) return false;
    }
    if (m_random.chance(0.5) && !wait(someFrames())) return false;
    m_driver.foreground();
    m_inBackground = false;
    if (!after()) return false;
    if (m_random.chance(0.1)) {
        m_driver.foreground();
        return after();
    }
    return true;
}

// The platform ends the process without warning; the next start must find every
// write that had returned.
bool Player::killProcess()
{
    ++m_report.stats.kills;
    restart();
    return after();
}

// A touch that begins, moves a few times (sometimes with frames between) and ends,
// each point anywhere: on a node, on the screen, outside it.
bool Player::drag()
{
    if (!down(somewhere())) return false;
    for (long moves = m_random.between(1, 6); moves > 0; --moves) {
        if (m_random.chance(0.3) && !wait(m_random.between(1, 20))) return false;
        if (!move(somewhere())) return false;
    }
    return up(m_random.chance(0.5) ? somewhere() : anywhere());
}

// Taps at one instant, at one point or near it.
bool Player::burst()
{
    const eng::Vec2 at = m_random.chance(0.7) ? onSomething() : anywhere();
    for (long taps = m_random.between(2, 8); taps > 0; --taps) {
        const eng::Vec2 near{at.x + m_random.uniform(-8, 8), at.y + m_random.uniform(-8, 8)};
        if (!tap(m_random.chance(0.5) ? at : near)) return false;
    }
    return true;
}

// A second finger comes down while the first is down; they end in either order.
bool Player::secondFinger()
{
    const eng::Vec2 first = somewhere();
    const eng::Vec2 second = somewhere();
    if (!down(first)) return false;
    m_driver.secondDown(second);
    if (!after()) return false;
    if (m_random.chance(0.5)) {
        m_driver.secondMove(somewhere());
        if (!after()) return false;
    }
    if (m_random.chance(0.5)) {
        if (!up(first)) return false;
        m_driver.secondUp(second);
        return after();
    }
    m_driver.secondUp(second);
    return after() && up(first);
}

eng::Vec2 Player::anywhere() { return {m_random.uniform(0, view().width), m_random.uniform(0, view().height)}; }

// Off the screen, on its very edge, or absurdly far.
eng::Vec2 Player::outside()
{
    const float w = view().width;
    const float h = view().height;
    switch (m_random.below(6)) {
    case 0: return {m_random.uniform(-400, -0.01f), m_random.uniform(-400, h + 400)};
    case 1: return {m_random.uniform(w + 0.01f, w + 400), m_random.uniform(-400, h + 400)};
    case 2: return {m_random.uniform(-400, w + 400), m_random.uniform(-400, -0.01f)};
    case 3: return {m_random.uniform(-400, w + 400), m_random.uniform(h + 0.01f, h + 400)};
    case 4: {
        const float xs[] = {0, w, w / 2};
        const float ys[] = {0, h, h / 2};
        return {xs[m_random.below(3)], ys[m_random.below(3)]};
    }
    // As far as a runner script can say, so that a recorded session replays.
    default: return {m_random.chance(0.5) ? -1e6f : 1e6f, m_random.chance(0.5) ? -1e6f : 1e6f};
    }
}

eng::Vec2 Player::onSomething()
{
    const eng::Scene* scene = m_driver.running();
    if (!scene) return anywhere();
    const std::vector<eng::Rect> boxes = liveBoxes(*scene, view());
    if (boxes.empty()) return anywhere();
    return pointIn(m_random, boxes[static_cast<size_t>(m_random.below(static_cast<long>(boxes.size())))]);
}

eng::Vec2 Player::somewhere()
{
    const double r = m_random.unit();
    if (r < 0.5) return onSomething();
    if (r < 0.85) return anywhere();
    return outside();
}

// Mostly a few frames, sometimes seconds, now and then longer than a level's clock.
long Player::someFrames()
{
    const double r = m_random.unit();
    if (r < 0.6) return m_random.between(1, 6);
    if (r < 0.9) return m_random.between(7, 60);
    if (r < 0.99) return m_random.between(61, 360);
    return m_random.between(361, 2400);
}

void Player::act()
{
    // Each new screen is played either with a purpose (on to the next screen, find the
    // objects) or at random; purpose is what gets the player through the cases.
    if (m_checks.sceneGeneration() != m_sceneGeneration) {
        m_sceneGeneration = m_checks.sceneGeneration();
        m_purposeful = m_random.chance(0.45);
    }
    if (m_purposeful && !m_inBackground) {
        actWithPurpose();
    } else {
        actAtRandom();
    }
}

void Player::actWithPurpose()
{
    const double r = m_random.unit();
    if (r < 0.75) {
        const eng::Scene* scene = m_driver.running();
        const std::vector<eng::Rect> boxes = scene ? forwardBoxes(*scene, m_random) : std::vector<eng::Rect>{};
        if (boxes.empty()) {
            wait(m_random.between(5, 40));
        } else {
            tap(pointIn(m_random, boxes.front(), 0.2f)) && wait(m_random.between(1, 20));
        }
    } else if (r < 0.95) {
        wait(m_random.between(1, 30));
    } else {
        actAtRandom();
    }
}

void Player::actAtRandom()
{
    const long r = m_random.below(100);
    if (r < 30) {
        tap(onSomething());
    } else if (r < 44) {
        tap(anywhere());
    } else if (r < 50) {
        tap(outside());
    } else if (r < 60) {
        drag();
    } else if (r < 66) {
        burst();
    } else if (r < 70) {
        if (m_options.secondFinger && m_options.recordPrefix.empty()) {
            secondFinger();
        } else {
            tap(anywhere());
        }
    } else if (r < 96) {
        wait(someFrames());
    } else if (r < 98) {
        m_driver.back();
        after();
    } else if (m_random.chance(0.9)) {
        trip();
    } else {
        killProcess();
    }
}

} // namespace

PlayReport play(const PlayerOptions& options)
{
    PlayReport report;
    const auto started = std::chrono::steady_clock::now();
    {
        Player player(options, report);
        player.run();
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::string summary(const PlayerOptions& options, const PlayReport& report)
{
    const PlayStats& s = report.stats;
    std::ostringstream out;
    out << "seed " << options.seed << ": " << s.events << " events in " << eng::formatString("%.1f", report.seconds)
        << " s, " << s.restarts << " restarts, " << s.solved() << " cases solved";
    out << " (";
    for (int k = 1; k <= 5; ++k) {
        const auto it = s.casesSolved.find("Phase_" + std::to_string(k));
        out << (k > 1 ? " " : "") << k << ":" << (it == s.casesSolved.end() ? 0 : it->second);
    }
    out << ")\n";
    out << "  processes killed " << s.kills << ", unlocked case lowered by a replay " << s.unlockLowered << " times\n";
    out << "  finds " << s.finds << ", wrong touches " << s.wrongTouches << ", game overs " << s.gameOvers
        << ", hints asked " << s.hintsAsked << ", pauses " << s.pauses << ", settings writes " << s.settingsWrites
        << ", file read-backs " << s.fileChecks << ", deepest scene stack " << s.deepestStack << "\n";
    out << "  screens reached:";
    for (const auto& [name, count] : s.screens) out << " " << name << " " << count;
    out << "\n";
    if (!report.ok) {
        out << "BROKEN after event " << report.failedAt << " (seed " << options.seed << "): " << report.failure << "\n";
        out << "  last output lines:\n";
        for (const std::string& line : report.lastLines) out << "    " << line << "\n";
    }
    return out.str();
}

} // namespace randomplayer
