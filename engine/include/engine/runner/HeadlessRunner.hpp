#pragma once
// The headless runner: starts a game exactly as a device would and plays a script
// against it, printing one JSON object per line for everything that happens.
// The output format is documented in docs/runner.md.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.hpp"

namespace eng {

class Application;
class Engine;

struct RunnerOptions {
    std::string scriptPath;
    Size size{1024, 768};
    std::string settingsPath; // empty: kept in memory only, no lock (the application names its default)
    std::string assetDirectory;
    std::uint64_t seed = 1;
    std::string scene; // start at this screen class after the start-up
    // Tests: the game's process exit ends the session instead of the process.
    bool keepProcessOnExit = false;
};

// Parses "--script FILE --size WxH --settings FILE --assets DIR --seed N --scene NAME".
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error);

// Runs the script; returns the process exit status: 2 for a bad script, kSaveInUseStatus
// (3) when another process holds the save, 1 when the output could
// not be written.
// `screenshotter` draws the `screenshot FILE` lines; it may be empty.
int runHeadless(Application& app, const RunnerOptions& options, std::ostream& out,
                std::function<bool(Engine&, const std::string&)> screenshotter = {});

class EventPrinter;
class Engine;
struct ScriptCommand;

// One headless run, step by step: what runHeadless() does, open to tests. It owns
// the engine and prints every event to `out` while it lives.
class HeadlessSession {
public:
    HeadlessSession(Application& app, const RunnerOptions& options, std::ostream& out);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The start-up, then the --scene screen if one was asked for. False when that
    // screen class does not exist.
    bool start();
    void run(const ScriptCommand& command);

    void tap(Vec2 at);
    void down(Vec2 at);
    void move(Vec2 at);
    void up(Vec2 at);
    // Two fingers: a pinch that multiplies the zoom by `scale` about `at`, a pan by `delta`.
    void pinch(Vec2 at, float scale);
    void pan(Vec2 delta);
    void wait(double seconds);
    void frames(long count);
    void background();
    void foreground();
    // The back key, as a desktop's Escape delivers it.
    void back();
    void dump();
    // The running frame as the page draws it before the game has come.
    void draws();
    void state();
    void screenshot(const std::string& path);
    // How a screenshot is drawn (the desktop backend gives one); without it, a
    // screenshot line only reports that it cannot draw.
    void setScreenshotter(std::function<bool(Engine&, const std::string&)> screenshotter)
    {
        m_screenshotter = std::move(screenshotter);
    }

    Engine& engine();
    // Set once the game asked to end the process (tests only: the process stays).
    bool hasExited() const { return m_exited; }
    int exitStatus() const { return m_exitStatus; }

private:
    Application& m_app;
    RunnerOptions m_options;
    std::unique_ptr<EventPrinter> m_printer;
    std::unique_ptr<Engine> m_engine;
    bool m_exited = false;
    int m_exitStatus = 0;
    std::function<bool(Engine&, const std::string&)> m_screenshotter;
};

} // namespace eng
