#pragma once
// The engine object: the scene manager, touch input, audio, settings, assets and the
// random seed, for one run of the game. One engine exists at a time; engine() reaches
// it from anywhere on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Assets.hpp"
#include "engine/backend/Audio.hpp"
#include "engine/input/Touch.hpp"
#include "engine/scene/Director.hpp"
#include "engine/store/SettingsStore.hpp"

namespace eng {

// What the engine tells whoever watches it (the runner prints these).
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void onScene(std::string_view op, std::string_view className) = 0;
    virtual void onExit(int status) = 0;
    // A call to the platform (an advertisement, a share...): `fields` is a list of
    // JSON members, "\"key\":value,...", possibly empty.
    virtual void onPlatformCall(std::string_view kind, std::string_view op, const std::string& fields) = 0;
};

struct EngineConfig {
    Size visibleSize{1024, 768};
    std::string assetDirectory = "assets";
    std::string settingsPath; // empty: kept in memory only
    std::uint64_t seed = 1;
};

class Engine {
public:
    Engine(const EngineConfig& config, AudioBackend& audioBackend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Director& director() { return m_director; }
    TouchDispatcher& touches() { return m_touches; }
    AudioEngine& audio() { return m_audio; }
    SettingsStore& settings() { return m_settings; }
    AssetLibrary& assets() { return m_assets; }

    void setObserver(EngineObserver* observer);
    EngineObserver* observer() const { return m_observer; }

    // A fresh seed for each particle system, derived from the run's seed.
    std::uint64_t nextSeed();

    // Ends the process at once with this status (after telling the observer). With
    // an exit handler installed (tests), that handler runs instead and this returns.
    void exitProcess(int status);
    void setExitHandler(std::function<void(int)> handler) { m_exitHandler = std::move(handler); }

private:
    AssetLibrary m_assets;
    Director m_director;
    TouchDispatcher m_touches;
    AudioEngine m_audio;
    SettingsStore m_settings;
    EngineObserver* m_observer = nullptr;
    std::uint64_t m_seed;
    std::uint64_t m_seedCounter = 0;
    std::function<void(int)> m_exitHandler;
};

// The current engine. Only valid while one exists.
Engine& engine();
bool hasEngine();

} // namespace eng
