/*
 * Builds the engine's parts from one config and registers the object as the single current engine,
 * which engine() hands out until the destructor clears the pointer. Seeds and process exit also go
 * through it.
 */
#include "engine/core/Engine.hpp"

#include "engine/core/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

Engine* g_current = nullptr;

std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}


} // namespace

Engine::Engine(const EngineConfig& config, AudioBackend& audioBackend)
    : m_assets(config.assetDirectory),
      m_director(config.visibleSize),
      m_touches(m_director),
      m_audio(audioBackend, m_assets),
      m_settings(config.settingsPath),
      m_seed(config.seed)
{
    ENG_ASSERT(g_current == nullptr, "one engine at a time");
    g_current = this;
}

Engine::~Engine()
{
    // Scenes go first: their nodes unregister from the touch dispatcher.
    m_director.destroyScenes();
    g_current = nullptr;
}

void Engine::setObserver(EngineObserver* observer)
{
    m_observer = observer;
    m_director.setObserver(observer);
}

// The counter steps on each call while m_seed stays as it was. splitmix64 is one-to-one on 64
// bits, so successive calls give different seeds until the counter wraps.
std::uint64_t Engine::nextSeed() { return splitmix64(m_seed ^ splitmix64(++m_seedCounter)); }

void Engine::exitProcess(int status)
{
    if (m_observer) m_observer->onExit(status);
    if (m_exitHandler) {
        // An installed handler replaces the real exit: when it returns, exitProcess returns too.
        m_exitHandler(status);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

Engine& engine()
{
    ENG_ASSERT(g_current != nullptr, "no engine");
    return *g_current;
}

bool hasEngine() { return g_current != nullptr; }

} // namespace eng
