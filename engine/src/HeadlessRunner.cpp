/*
 * Plays a script against the game and prints what happens as lines of JSON. The script is read and
 * parsed first, then the save is claimed, and only then is a HeadlessSession built, which installs
 * one EventPrinter as log and diag sink, audio backend and observer. Each command becomes a touch,
 * a count of frames, a lifecycle call or a report; a wait is turned into frames, not real time.
 * All lines are built in one shared JsonWriter, so a line must be finished before the next one is
 * begun.
 */
#include "engine/HeadlessRunner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Application.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "engine/Lifecycle.hpp"
#include "engine/Log.hpp"
#include "engine/SceneDump.hpp"
#include "engine/SaveLock.hpp"
#include "engine/Script.hpp"
#include "engine/StandardStreams.hpp"
#include "RegularFile.hpp"

namespace eng {

// Prints every engine event as a line of JSON, stamped with the game time.
class EventPrinter final : public EngineObserver, public AudioBackend {
public:
    explicit EventPrinter(std::ostream& out) : m_out(out) {}

    void attach(Engine& engine) { m_engine = &engine; }

    // Clears the shared writer and leaves its object open: the caller adds its fields to the
    // returned writer and then calls finish().
    JsonWriter& begin(std::string_view kind)
    {
        m_json.clear();
        m_json.beginObject();
        // Lines printed while the Engine is still being constructed, before attach(), carry the
        // time 0.
        m_json.field("t", m_engine ? toSeconds(m_engine->director().time()) : 0.0);
        m_json.field("kind", kind);
        return m_json;
    }

    void finish()
    {
        m_json.endObject();
        m_out << m_json.str() << '\n';
        // Flushed at each line, so a run that ends abruptly still leaves the lines finished before
        // it.
        m_out.flush();
    }

    void line(std::string_view kind, std::string_view text)
    {
        begin(kind).field("text", text);
        finish();
    }

    void onScene(std::string_view op, std::string_view className) override
    {
        begin("scene").field("op", op).field("scene", className);
        finish();
    }

    void onExit(int status) override
    {
        begin("exit").field("status", status);
        finish();
    }

    // `fields` arrives as ready-made JSON members, which are spliced in as text: the object is
    // closed, its last brace removed, the members added after a comma and the brace put back. With
    // "id":7 as fields, a line ending in "op":"open"} ends in "op":"open","id":7} instead. Empty
    // fields add no comma.
    void onPlatformCall(std::string_view kind, std::string_view op, const std::string& fields) override
    {
        JsonWriter& json = begin(kind);
        json.field("op", op);
        m_json.endObject();
        std::string text = m_json.str();
        text.pop_back();
        if (!fields.empty()) text += "," + fields;
        m_out << text << "}\n";
        m_out.flush();
    }

    void perform(const AudioCall& call) override
    {
        JsonWriter& json = begin("audio");
        json.field("op", nameOf(call.op));
        switch (call.op) {
        case AudioOp::MusicPlay: json.field("file", call.file).field("loop", call.loop); break;
        case AudioOp::EffectPlay:
            json.field("file", call.file).field("loop", call.loop);
            json.field("pitch", call.pitch).field("pan", call.pan).field("gain", call.gain);
            break;
        case AudioOp::MusicVolume:
        case AudioOp::EffectsVolume: json.field("volume", call.volume); break;
        case AudioOp::MusicStop:
        case AudioOp::MusicPause:
        case AudioOp::MusicResume:
        case AudioOp::EffectsStop: break;
        }
        finish();
    }

    void settings(std::string_view op, std::string_view key, int value)
    {
        JsonWriter& json = begin("settings");
        json.field("op", op);
        // A flush has no key or value to show. One whose write failed arrives as "unsaved" and is
        // printed with an empty key and 0.
        if (op != "flush") json.field("key", key).field("value", value);
        finish();
    }

private:
    std::ostream& m_out;
    Engine* m_engine = nullptr;
    JsonWriter m_json;
};

namespace {

void dump(EventPrinter& printer, Engine& engine)
{
    JsonWriter& json = printer.begin("dump");
    json.key("scenes");
    writeSceneStack(json, engine.director());
    printer.finish();
}

void state(EventPrinter& printer, Engine& engine, const Application& app)
{
    JsonWriter& json = printer.begin("state");
    json.key("globals").beginObject();
    app.reportGlobals(json);
    json.endObject();
    json.key("screen").beginObject();
    // With no running scene "screen" stays an empty object, so the line keeps the same members.
    if (Scene* scene = engine.director().runningScene()) {
        json.field("class", scene->className());
        if (const Layer* screen = scene->screen()) screen->reportState(json);
    }
    json.endObject();
    json.field("paused", engine.director().isPaused());
    json.key("settings");
    writeSettings(json, engine.settings());
    printer.finish();
}

bool parseSize(const std::string& text, Size* size)
{
    int w = 0, h = 0;
    char x = 0, extra = 0;
    std::istringstream in(text);
    // The last read must fail: it catches text after the height, as in 1024x768x2. Stream reads
    // skip blanks, so "1024 x 768" is accepted.
    if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || (in >> extra)) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    *size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

} // namespace

// Apart from --headless, which stands alone, options come as pairs of name and value, and a
// repeated option keeps its last value. `error` is written only on failure and may be null.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error)
{
    RunnerOptions options;
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") continue;
        // Tested before the name is looked at, so an unknown option in last place is reported as
        // lacking a value.
        if (i + 1 >= args.size()) return fail("option " + arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--script") {
            options.scriptPath = value;
        } else if (arg == "--size") {
            if (!parseSize(value, &options.size)) return fail("--size takes WxH, each 16 to 16384, for example 1024x768");
        } else if (arg == "--settings") {
            options.settingsPath = value;
        } else if (arg == "--assets") {
            options.assetDirectory = value;
        } else if (arg == "--seed") {
            char* end = nullptr;
            // strtoull sets errno for a number past 64 bits but never clears it, so an old error
            // would otherwise refuse a good seed.
            errno = 0;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            // strtoull takes a minus sign and wraps the result, which would make -1 the largest
            // seed; hence the test of the first character. The test of `end` refuses trailing text
            // such as 12x.
            if (value.empty() || *end != '\0' || errno != 0 || value[0] == '-') return fail("--seed takes a whole number");
            options.seed = seed;
        } else if (arg == "--scene") {
            options.scene = value;
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (options.scriptPath.empty()) return fail("--headless needs --script FILE");
    return options;
}

HeadlessSession::HeadlessSession(Application& app, const RunnerOptions& options, std::ostream& out)
    : m_app(app), m_options(options), m_printer(std::make_unique<EventPrinter>(out))
{
    EventPrinter* printer = m_printer.get();
    // The sinks are set before the Engine is built so that what it logs while loading its settings
    // is printed too. They hold a plain pointer to the printer, which m_printer owns.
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
    // The engine goes first, while the sinks still have a printer to write to. The sinks are then
    // emptied, because the printer is destroyed with the members after this body.
    m_engine.reset();
    setLogSink({});
    setDiagSink({});
}

Engine& HeadlessSession::engine() { return *m_engine; }

bool HeadlessSession::start()
{
    // Here an exit only records its status and ends the director, which stops frames() and lets
    // the calling program go on.
    if (m_options.keepProcessOnExit) {
        m_engine->setExitHandler([this](int status) {
            m_exited = true;
            m_exitStatus = status;
            m_engine->director().end();
        });
    }
    // Only an unknown scene counts as a failure to start.
    return startApplication(m_app, m_engine->director(), m_options.scene) != StartResult::NoScene;
}

// Both touches land with no frame stepped between them; a press that lasts needs down, wait and
// up.
void HeadlessSession::tap(Vec2 at)
{
    down(at);
    up(at);
}

void HeadlessSession::down(Vec2 at) { m_engine->touches().touchBegan(0, at); }
void HeadlessSession::move(Vec2 at) { m_engine->touches().touchMoved(0, at); }
void HeadlessSession::up(Vec2 at) { m_engine->touches().touchEnded(0, at); }

void HeadlessSession::wait(double seconds)
{
    const Director& director = m_engine->director();
    // Half an interval is added so that the division rounds to the nearest frame. If a frame were
    // 100 ticks, 250 ticks would give 3 frames, 249 would give 2, and 40 would give none.
    frames(static_cast<long>((toTicks(seconds) + director.frameInterval() / 2) / director.frameInterval()));
}

void HeadlessSession::frames(long count)
{
    Director& director = m_engine->director();
    // The game may end during any step, and the remaining frames are then dropped.
    for (long i = 0; i < count && !director.hasEnded(); ++i) director.stepFrame();
}

void HeadlessSession::background() { m_app.didEnterBackground(); }
void HeadlessSession::foreground() { m_app.willEnterForeground(); }
void HeadlessSession::back() { requestBack(m_app, m_engine->director()); }
void HeadlessSession::dump() { eng::dump(*m_printer, *m_engine); }
void HeadlessSession::state() { eng::state(*m_printer, *m_engine, m_app); }

void HeadlessSession::screenshot(const std::string& path)
{
    // Without a drawing function the command costs one diag line and the script carries on.
    if (!m_screenshotter) {
        diag("runner", "this build cannot draw screenshots; %s not written", path.c_str());
        return;
    }
    m_screenshotter(*m_engine, path);
}

void HeadlessSession::run(const ScriptCommand& command)
{
    const Vec2 at{command.x, command.y};
    switch (command.op) {
    case ScriptCommand::Op::Tap: tap(at); break;
    case ScriptCommand::Op::Down: down(at); break;
    case ScriptCommand::Op::Move: move(at); break;
    case ScriptCommand::Op::Up: up(at); break;
    case ScriptCommand::Op::Wait: wait(command.seconds); break;
    case ScriptCommand::Op::Frames: frames(command.frames); break;
    case ScriptCommand::Op::Background: background(); break;
    case ScriptCommand::Op::Foreground: foreground(); break;
    case ScriptCommand::Op::Dump: dump(); break;
    case ScriptCommand::Op::State: state(); break;
    case ScriptCommand::Op::Screenshot: screenshot(command.path); break;
    }
}

namespace {

// What one script may hold; a recorded session of a million events takes about 20 MB.
constexpr std::size_t kMaxScriptSize = 64u * 1024 * 1024;

// The output is what a run is for: a run whose output was lost has failed.
int finalStatus(std::ostream& out, int status)
{
    // Buffered text may fail only when it is written out, so the stream is flushed before its
    // state is tested. A lost output turns status 0 into 1, while a status that already tells of a
    // failure is kept.
    out.flush();
    if (out) return status;
    std::fprintf(stderr, "veltrane: the output could not be written (standard output closed or full)\n");
    return status == 0 ? 1 : status;
}

} // namespace

int runHeadless(Application& app, const RunnerOptions& options, std::ostream& out,
                std::function<bool(Engine&, const std::string&)> screenshotter)
{
    // Done before any file is opened, since a new file gets the lowest free descriptor and could
    // land on that of a closed standard stream. A closed standard output stops the run only if
    // `out` is std::cout.
    if (fillClosedStandardStreams().output && &out == &std::cout) {
        std::fprintf(stderr, "veltrane: standard output is closed: nowhere to print the run\n");
        return 1;
    }
    std::string text;
    int error = 0;
    const FileStatus read = readRegularFile(options.scriptPath, kMaxScriptSize, text, error);
    if (read != FileStatus::Ok) {
        std::cerr << "veltrane: cannot read the script " << options.scriptPath << " ("
                  << describe(read, error, kMaxScriptSize) << ")\n";
        return 2;
    }
    std::string message;
    const auto script = parseScript(text, &message);
    if (!script) {
        std::cerr << "veltrane: " << options.scriptPath << ": " << message << "\n";
        return 2;
    }
    // Checked before the save is claimed and the engine built, so a mistyped name leaves both
    // untouched.
    if (!options.scene.empty() && !app.hasScene(options.scene)) {
        std::cerr << "veltrane: no screen class named " << options.scene << "\n";
        return 2;
    }
    // Held until the run ends, so that no second game plays on the same save.
    SaveClaim save;
    // Claimed before the session, whose engine opens the settings file. As locals are destroyed in
    // reverse order, the claim also outlasts the engine.
    if (!save.take(app.config(), options.settingsPath)) return kSaveInUseStatus;
    HeadlessSession session(app, options, out);
    // Called once the session has installed its sinks, so that a diag line from here is printed as
    // JSON like the others.
    save.reportUnlocked();
    session.setScreenshotter(std::move(screenshotter));
    if (!options.keepProcessOnExit) {
        // The game ends the process from inside a handler: check the output first.
        session.engine().setExitHandler([&out](int status) {
            const int final = finalStatus(out, status);
            std::fflush(stdout);
            std::fflush(stderr);
            // std::exit does not return to the loop below or destroy this function's locals, so
            // the output check and the flushes have to come before it.
            std::exit(final);
        });
    }
    if (!session.start()) {
        std::cerr << "veltrane: no screen class named " << options.scene << "\n";
        return 2;
    }
    for (const ScriptCommand& command : *script) {
        // Once the game has ended, the rest of the script is skipped without being an error.
        if (session.engine().director().hasEnded()) break;
        session.run(command);
    }
    return finalStatus(out, 0);
}

} // namespace eng
