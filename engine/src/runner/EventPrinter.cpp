/*
 * Writes engine events as JSON, one object to a line. An event calls begin(), adds its fields and
 * calls finish(); onPlatformCall alone closes its line by hand. All events share one writer, which
 * begin() clears, so nothing that runs between begin() and finish() may print another event
 * through this object.
 */
#include "runner/EventPrinter.hpp"

#include "engine/backend/FrameDrawList.hpp"
#include "engine/backend/ViewPlacement.hpp"
#include "engine/core/Application.hpp"
#include "engine/runner/SceneDump.hpp"

namespace eng {

JsonWriter& EventPrinter::begin(std::string_view kind)
{
    m_json.clear();
    m_json.beginObject();
    // Events that arrive before attach(), such as log lines from the engine's construction, are
    // stamped 0.
    m_json.field("t", m_engine ? toSeconds(m_engine->director().time()) : 0.0);
    m_json.field("kind", kind);
    return m_json;
}

void EventPrinter::finish()
{
    m_json.endObject();
    m_out << m_json.str() << '\n';
    // Flushed after each line, so that the lines already printed survive if the process ends
    // abruptly.
    m_out.flush();
}

void EventPrinter::line(std::string_view kind, std::string_view text)
{
    begin(kind).field("text", text);
    finish();
}

void EventPrinter::onScene(std::string_view op, std::string_view className)
{
    begin("scene").field("op", op).field("scene", className);
    finish();
}

void EventPrinter::onExit(int status)
{
    begin("exit").field("status", status);
    finish();
}

void EventPrinter::onPlatformCall(std::string_view kind, std::string_view op, const std::string& fields)
{
    JsonWriter& json = begin(kind);
    json.field("op", op);
    m_json.endObject();
    std::string text = m_json.str();
    // The extra fields arrive as ready JSON text without braces. The closing brace comes off, they
    // are appended after a comma, and the brace goes back: {"op":"x"} with "a":1 becomes
    // {"op":"x","a":1}.
    text.pop_back();
    if (!fields.empty()) text += "," + fields;
    m_out << text << "}\n";
    m_out.flush();
}

void EventPrinter::perform(const AudioCall& call)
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

void EventPrinter::settings(std::string_view op, std::string_view key, int value)
{
    JsonWriter& json = begin("settings");
    json.field("op", op);
    // A flush, or an unsaved event with an empty key, is printed without key and value.
    if (op != "flush" && !(op == "unsaved" && key.empty())) json.field("key", key).field("value", value);
    finish();
}

void EventPrinter::dump(Engine& engine)
{
    JsonWriter& json = begin("dump");
    json.key("scenes");
    writeSceneStack(json, engine.director());
    finish();
}

void EventPrinter::draws(Engine& engine)
{
    // Built before begin(), so an event printed during the building gets a line of its own instead
    // of wiping this one.
    const FrameDrawList list = drawListOf(engine.director(), engine.assets(), engine.director().visibleSize());
    JsonWriter& json = begin("draws");
    json.field("denseFrom", kDenseFromScale).field("fingerprint", list.fingerprint());
    list.write(json);
    finish();
}

void EventPrinter::state(Engine& engine, const Application& app)
{
    JsonWriter& json = begin("state");
    json.key("globals").beginObject();
    app.reportGlobals(json);
    json.endObject();
    json.key("screen").beginObject();
    // With no running scene, "screen" is still written, as an empty object.
    if (Scene* scene = engine.director().runningScene()) {
        json.field("class", scene->className());
        if (const Layer* screen = scene->screen()) screen->reportState(json);
    }
    json.endObject();
    json.field("paused", engine.director().isPaused());
    json.key("settings");
    writeSettings(json, engine.settings());
    finish();
}

} // namespace eng
