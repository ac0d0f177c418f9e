#pragma once
// One process of the game as the runner starts it, driven input by input, with every
// input optionally written down as a line of a runner script (docs/runner.md), so
// that what was played can be replayed by `veltrane --headless --script`.
#include <memory>
#include <ostream>
#include <string>

#include "app/AppDelegate.hpp"
#include "engine/core/Engine.hpp"
#include "engine/runner/HeadlessRunner.hpp"

namespace randomplayer {

class Driver {
public:
    // `out` receives the runner's event lines of every session.
    Driver(eng::RunnerOptions options, std::ostream& out);
    ~Driver();

    // A new process: the globals back to their start values, a new session on the
    // same settings file, its start-up run. False when the start screen is unknown.
    bool start();
    void stop();
    bool isRunning() const { return m_session != nullptr; }
    // The game ended the process (the exit confirmation's yes).
    bool hasExited() const { return m_session && m_session->hasExited(); }
    int exitStatus() const { return m_session ? m_session->exitStatus() : 0; }

    // The script of the current session goes here from now on (null: none).
    void recordTo(std::ostream* script) { m_script = script; }

    void down(eng::Vec2 at);
    void move(eng::Vec2 at);
    void up(eng::Vec2 at);
    void tap(eng::Vec2 at);
    void frames(long count);
    void background();
    void foreground();
    void back();
    // A second finger (touch id 1). The script language has one finger only, so
    // this is not written down; do not mix it with recording.
    void secondDown(eng::Vec2 at);
    void secondMove(eng::Vec2 at);
    void secondUp(eng::Vec2 at);

    eng::Engine& engine() { return m_session->engine(); }
    eng::Scene* running() { return engine().director().runningScene(); }
    template <class T>
    T* screen()
    {
        eng::Scene* scene = running();
        return scene ? dynamic_cast<T*>(scene->screen()) : nullptr;
    }
    const eng::RunnerOptions& options() const { return m_options; }

private:
    void write(const char* line);
    void note(const char* command, eng::Vec2 at);

    eng::RunnerOptions m_options;
    std::ostream& m_out;
    game::AppDelegate m_app;
    std::unique_ptr<eng::HeadlessSession> m_session;
    std::ostream* m_script = nullptr;
    long m_pendingFrames = 0; // written as one "frames" line
};

} // namespace randomplayer
