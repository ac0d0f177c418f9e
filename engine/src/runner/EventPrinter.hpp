#pragma once
// The runner's output: every engine event as a line of JSON, stamped with the game
// time (docs/runner.md describes each kind).
#include <ostream>
#include <string>
#include <string_view>

#include "engine/backend/Audio.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"

namespace eng {

class Application;

class EventPrinter final : public EngineObserver, public AudioBackend {
public:
    explicit EventPrinter(std::ostream& out) : m_out(out) {}

    void attach(Engine& engine) { m_engine = &engine; }

    // Starts an event of this kind; the caller adds its fields and calls finish().
    JsonWriter& begin(std::string_view kind);
    void finish();

    void line(std::string_view kind, std::string_view text);
    void onScene(std::string_view op, std::string_view className) override;
    void onExit(int status) override;
    void onPlatformCall(std::string_view kind, std::string_view op, const std::string& fields) override;
    void perform(const AudioCall& call) override;
    void settings(std::string_view op, std::string_view key, int value);

    // The scene stack ("dump"), the frame's draw list ("draws") and the game's state
    // ("state").
    void dump(Engine& engine);
    void draws(Engine& engine);
    void state(Engine& engine, const Application& app);

private:
    std::ostream& m_out;
    Engine* m_engine = nullptr;
    JsonWriter m_json;
};

} // namespace eng
