#pragma once
// Runs the real game headless inside a test: the same start-up and event output as
// `veltrane --headless`, with the engine and the running screen open for checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.hpp"
#include "engine/core/Engine.hpp"
#include "engine/runner/HeadlessRunner.hpp"
#include "game/Globals.hpp"

#include "TestFiles.hpp"

namespace test {

struct GameOptions {
    eng::Size size{1024, 768};
    std::string scene;         // start at this screen after the start-up
    std::string settingsPath;  // empty: a fresh file in a temp directory
    std::uint64_t seed = 1;
    std::string assets;        // empty: the pack built with the game
};

class Game {
public:
    explicit Game(GameOptions options = {})
    {
        resetGlobals();
        eng::RunnerOptions runner;
        runner.size = options.size;
        runner.scene = options.scene;
        runner.settingsPath = options.settingsPath.empty() ? m_dir.file("settings.txt") : options.settingsPath;
        m_settingsPath = runner.settingsPath;
        runner.assetDirectory = options.assets.empty() ? std::string(VELTRANE_TEST_ASSETS) : options.assets;
        runner.seed = options.seed;
        runner.keepProcessOnExit = true;
        m_session = std::make_unique<eng::HeadlessSession>(m_app, runner, m_out);
        m_started = m_session->start();
    }

    bool started() const { return m_started; }
    eng::HeadlessSession& session() { return *m_session; }
    eng::Engine& engine() { return m_session->engine(); }
    eng::Director& director() { return engine().director(); }

    void tap(float x, float y) { m_session->tap({x, y}); }
    void wait(double seconds) { m_session->wait(seconds); }
    void frames(long count) { m_session->frames(count); }

    // The running screen, if it is of class T.
    template <class T>
    T* screen()
    {
        eng::Scene* scene = director().runningScene();
        return scene ? dynamic_cast<T*>(scene->screen()) : nullptr;
    }
    std::string runningClass()
    {
        eng::Scene* scene = director().runningScene();
        return scene ? scene->className() : std::string();
    }
    eng::Node* node(const std::string& name)
    {
        eng::Scene* scene = director().runningScene();
        return scene ? scene->findByName(name) : nullptr;
    }

    // Every output line so far, and the lines since the last call of takeLines().
    std::vector<std::string> lines() const { return linesOf(m_out.str()); }
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> all = lines();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(m_taken, all.size())), all.end());
        m_taken = all.size();
        return fresh;
    }
    // The texts of the game's log lines, in order.
    std::vector<std::string> logTexts() const
    {
        std::vector<std::string> texts;
        const std::string marker = "\"kind\":\"log\",\"text\":\"";
        for (const std::string& line : lines()) {
            const size_t at = line.find(marker);
            if (at == std::string::npos) continue;
            const size_t begin = at + marker.size();
            texts.push_back(line.substr(begin, line.size() - begin - 2));
        }
        return texts;
    }
    // Output lines that contain every one of the fragments.
    std::vector<std::string> linesWith(std::initializer_list<std::string> fragments) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines()) {
            bool all = true;
            for (const std::string& f : fragments) all = all && line.find(f) != std::string::npos;
            if (all) found.push_back(line);
        }
        return found;
    }

    const std::string& settingsPath() const { return m_settingsPath; }
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::string m_settingsPath;
    game::AppDelegate m_app;
    std::ostringstream m_out;
    std::unique_ptr<eng::HeadlessSession> m_session;
    bool m_started = false;
    size_t m_taken = 0;
};

// A wide screen whose factors differ: 1.25 across and 0.9375 up.
inline constexpr eng::Size kWide{1280, 720};
inline constexpr float kSx = 1.25f, kSy = 0.9375f;

inline eng::Vec2 centreOf(const eng::Rect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

// Taps the middle of where a named node of the running scene is drawn.
inline void tapNode(Game& game, const std::string& name)
{
    eng::Node* node = game.node(name);
    ASSERT_NE(node, nullptr) << name;
    const eng::Vec2 at = centreOf(node->worldBox());
    game.tap(at.x, at.y);
}

} // namespace test
