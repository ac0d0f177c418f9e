/*
 * Plays a script of touches, waits and other commands against an engine and prints what happens.
 * runHeadless checks the output, the script and the scene name, claims the save, and only then
 * builds a HeadlessSession, which owns the printer and the engine. Each command becomes one call
 * on the session, which passes it to the touches, the director or the printer. The session steps
 * the game only in frames(), which wait() uses too. Bad input returns 2 and lost output 1, while a
 * save in use has a status of its own.
 */
#include "engine/runner/HeadlessRunner.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/QuotedText.hpp"
#include "core/RegularFile.hpp"
#include "engine/backend/Lifecycle.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StandardStreams.hpp"
#include "engine/runner/Script.hpp"
#include "engine/store/SaveLock.hpp"
#include "runner/EventPrinter.hpp"

namespace eng {

HeadlessSession::HeadlessSession(Application& app, const RunnerOptions& options, std::ostream& out)
    : m_app(app), m_options(options), m_printer(std::make_unique<EventPrinter>(out))
{
    // The sinks are installed before the engine is built, so that whatever its constructor logs is
    // printed too. They and the settings observer hold this plain pointer, so the printer must
    // outlive their use of it.
    EventPrinter* printer = m_printer.get();
    setLogSink([printer](std::string_view line) { printer->line("log", line); });
    setDiagSink([printer](std::string_view line) { printer->line("diag", line); });
    EngineConfig config;
    config.visibleSize = options.size;
    config.assetDirectory = options.assetDirectory;
    config.settingsPath = options.settingsPath;
    config.seed = options.seed;
    m_engine = std::make_unique<Engine>(config, *printer);
    printer->attach(*m_engine);
    m_engine->setObserver(printer);
    m_engine->settings().setObserver(
        [printer](std::string_view op, std::string_view key, int value) { printer->settings(op, key, value); });
}

HeadlessSession::~HeadlessSession()
{
    // The engine goes first, while the printer and the sinks can still take what it logs on its
    // way down. The sinks are then emptied, because the printer they point to is destroyed with
    // the members after this body.
    m_engine.reset();
    setLogSink({});
    setDiagSink({});
}

Engine& HeadlessSession::engine() { return *m_engine; }

bool HeadlessSession::start()
{
    if (m_options.keepProcessOnExit) {
        // The handler records the status and ends the director instead of ending the process, so
        // control comes back to the caller and frames() steps no further.
        m_engine->setExitHandler([this](int status) {
            m_exited = true;
            m_exitStatus = status;
            m_engine->director().end();
        });
    }
    return startApplication(m_app, m_engine->director(), m_options.scene) != StartResult::NoScene;
}

void HeadlessSession::tap(Vec2 at)
{
    down(at);
    up(at);
}

// Down, move and up all use touch 0, so a script drives one finger, and a down must be followed by
// its up to complete the touch.
void HeadlessSession::down(Vec2 at) { m_engine->touches().touchBegan(0, at); }
void HeadlessSession::move(Vec2 at) { m_engine->touches().touchMoved(0, at); }
void HeadlessSession::up(Vec2 at) { m_engine->touches().touchEnded(0, at); }

// The runner's gestures arrive whole: no finger is held back, so taps stay instant.
void HeadlessSession::pinch(Vec2 at, float scale) { m_engine->touches().zoomBy(at, scale); }
void HeadlessSession::pan(Vec2 delta) { m_engine->touches().panBy(delta); }

void HeadlessSession::wait(double seconds)
{
    const Director& director = m_engine->director();
    // Half an interval is added before dividing, which rounds to the nearest frame. With an
    // interval of 10 ticks, a wait of 24 ticks steps 2 frames and one of 25 steps 3; a wait under
    // half a frame steps none.
    frames(static_cast<long>((toTicks(seconds) + director.frameInterval() / 2) / director.frameInterval()));
}

void HeadlessSession::frames(long count)
{
    Director& director = m_engine->director();
    // The end is checked before each step, since any frame may end the game.
    for (long i = 0; i < count && !director.hasEnded(); ++i) director.stepFrame();
}

void HeadlessSession::background() { enterBackground(m_app, m_engine->director()); }
void HeadlessSession::foreground() { enterForeground(m_app, m_engine->director()); }
void HeadlessSession::back() { requestBack(m_app, m_engine->director()); }
void HeadlessSession::dump() { m_printer->dump(*m_engine); }
void HeadlessSession::draws() { m_printer->draws(*m_engine); }
void HeadlessSession::state() { m_printer->state(*m_engine, m_app); }

void HeadlessSession::screenshot(const std::string& path)
{
    // Without a screenshotter the command leaves a diag event in the output and the script goes
    // on.
    if (!m_screenshotter) {
        diag("runner", "this build cannot draw screenshots; %s not written", path.c_str());
        return;
    }
    m_screenshotter(*m_engine, path);
}

void HeadlessSession::run(const ScriptCommand& command)
{
    // For a pan these two numbers are a distance; for taps, pinches and the other touches they are
    // a position.
    const Vec2 at{command.x, command.y};
    switch (command.op) {
    case ScriptCommand::Op::Tap: tap(at); break;
    case ScriptCommand::Op::Down: down(at); break;
    case ScriptCommand::Op::Move: move(at); break;
    case ScriptCommand::Op::Up: up(at); break;
    case ScriptCommand::Op::Pinch: pinch(at, command.scale); break;
    case ScriptCommand::Op::Pan: pan(at); break;
    case ScriptCommand::Op::Wait: wait(command.seconds); break;
    case ScriptCommand::Op::Frames: frames(command.frames); break;
    case ScriptCommand::Op::Background: background(); break;
    case ScriptCommand::Op::Foreground: foreground(); break;
    case ScriptCommand::Op::Back: back(); break;
    case ScriptCommand::Op::Dump: dump(); break;
    case ScriptCommand::Op::Draws: draws(); break;
    case ScriptCommand::Op::State: state(); break;
    case ScriptCommand::Op::Screenshot: screenshot(command.path); break;
    }
}

namespace {

// What one script may hold; a recorded session of a million events takes about 20 MB.
constexpr std::size_t kMaxScriptSize = 64u * 1024 * 1024;

// The output is what a run is for: a run whose output was lost has failed.
int finalStatus(std::ostream& out, int status, const std::string& program)
{
    // The flush brings out write errors that buffering would still hide, so the stream's state
    // then speaks for the whole run. A status that is already non-zero is kept, as it says more
    // than 1 would.
    out.flush();
    if (out) return status;
    std::fprintf(stderr, "%s: the output could not be written (standard output closed or full)\n", program.c_str());
    return status == 0 ? 1 : status;
}

} // namespace

int runHeadless(Application& app, const RunnerOptions& options, std::ostream& out,
                std::function<bool(Engine&, const std::string&)> screenshotter)
{
    // Messages are signed with the program's short name, as every other line it prints.
    const std::string program = app.config().shortName;
    // Done before the script and the save are opened: a file opened while a standard stream is
    // closed could take over its descriptor and receive text meant for the stream.
    if (fillClosedStandardStreams().output && &out == &std::cout) {
        std::fprintf(stderr, "%s: standard output is closed: nowhere to print the run\n", program.c_str());
        return 1;
    }
    std::string text;
    int error = 0;
    const FileStatus read = readRegularFile(options.scriptPath, kMaxScriptSize, text, error);
    if (read != FileStatus::Ok) {
        std::cerr << program << ": cannot read the script " << options.scriptPath << " ("
                  << describe(read, error, kMaxScriptSize) << ")\n";
        return 2;
    }
    std::string message;
    const auto script = parseScript(text, &message);
    if (!script) {
        std::cerr << program << ": " << options.scriptPath << ": " << message << "\n";
        return 2;
    }
    // An empty name passes, as no particular scene was asked for. A wrong one is refused here,
    // before the save is claimed or an engine built.
    if (!options.scene.empty() && !app.hasScene(options.scene)) {
        std::cerr << program << ": no screen class named " << quotedForMessage(options.scene, 64) << "\n";
        return 2;
    }
    // Held until the run ends, so that no second game plays on the same save.
    SaveClaim save;
    if (!save.take(app.config(), options.settingsPath)) return kSaveInUseStatus;
    // Declared after the claim and so destroyed before it: the save stays claimed while the engine
    // shuts down.
    HeadlessSession session(app, options, out);
    save.reportUnlocked();
    session.setScreenshotter(std::move(screenshotter));
    if (!options.keepProcessOnExit) {
        // The game ends the process from inside a handler: check the output first.
        session.engine().setExitHandler([&out, program](int status) {
            const int final = finalStatus(out, status, program);
            // std::exit does not destroy local objects, so neither the session nor the claim is
            // torn down on this path. Whatever must happen before the process ends has to be done
            // in this handler.
            std::fflush(stdout);
            std::fflush(stderr);
            std::exit(final);
        });
    }
    if (!session.start()) {
        std::cerr << program << ": no screen class named " << quotedForMessage(options.scene, 64) << "\n";
        return 2;
    }
    for (const ScriptCommand& command : *script) {
        // Commands left over after the game has ended are dropped.
        if (session.engine().director().hasEnded()) break;
        session.run(command);
    }
    return finalStatus(out, 0, program);
}

} // namespace eng
