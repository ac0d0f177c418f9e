/*
 * The steps a backend takes around the application: claiming the settings, starting, going back,
 * and moving to the background and forward again. After a hook that may ask for another scene, the
 * director is told to apply the change at once instead of leaving it to a later frame.
 */
#include "engine/backend/Lifecycle.hpp"

#include <cstdio>
#include <memory>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Director.hpp"

namespace eng {

bool SaveClaim::take(const AppConfig& app, const std::string& settingsPath)
{
    std::string message;
    m_unlocked.clear();
    switch (SaveLock::acquire(settingsPath, m_lock, message, app.name)) {
    case SaveLock::Result::Held: return true;
    // Without a lock the game still runs; the reason is kept until reportUnlocked logs it. Only a
    // busy lock refuses the start.
    case SaveLock::Result::Unavailable: m_unlocked = message; return true;
    case SaveLock::Result::Busy: break;
    }
    std::fprintf(stderr, "%s: %s\n", app.shortName.c_str(), message.c_str());
    return false;
}

void SaveClaim::reportUnlocked() const
{
    if (!m_unlocked.empty()) diag("settings", "%s", m_unlocked.c_str());
}

StartResult startApplication(Application& app, Director& director, std::string_view scene)
{
    app.didFinishLaunching();
    director.applyPendingChange();
    if (!director.hasView()) return StartResult::NoView;
    if (scene.empty()) return StartResult::Started;
    std::unique_ptr<Scene> first = app.makeScene(scene);
    if (!first) return StartResult::NoScene;
    // A scene asked for by name replaces whatever the launch hook set up.
    director.replaceScene(std::move(first));
    director.applyPendingChange();
    return StartResult::Started;
}

void requestBack(Application& app, Director& director)
{
    app.didRequestBack();
    director.applyPendingChange();
}

void interruptPlay(Application& app, Director& director)
{
    app.didInterruptPlay();
    director.applyPendingChange();
}

void enterBackground(Application& app, Director& director)
{
    // Play is interrupted before the background hook runs, but after the foreground one on the way
    // back.
    interruptPlay(app, director);
    app.didEnterBackground();
}

void enterForeground(Application& app, Director& director)
{
    app.willEnterForeground();
    interruptPlay(app, director);
}

} // namespace eng
