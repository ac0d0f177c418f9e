#pragma once
// What a game gives the engine: the moments the engine calls it at, and two
// hooks for tools (naming a scene to start at, and reporting its global state).
#include <memory>
#include <string_view>

#include "engine/core/AppConfig.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

class JsonWriter;

class Application {
public:
    virtual ~Application() = default;
    // Who the game is; read before anything starts.
    virtual AppConfig config() const = 0;
    // Once, when the process starts: build the state and run the first scene.
    virtual bool didFinishLaunching() = 0;
    // The game goes to the background and comes back.
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    // The player asked to go back (a back button, the Escape key). By default nothing
    // happens; a game routes it to its running screen.
    virtual void didRequestBack() {}
    // The player cannot see or play the game for now: the window lost its focus, the
    // page was hidden or shows its turn-your-phone prompt, the game goes to the
    // background or is back from it. By default nothing happens; a game stops its
    // clock here, so that no time is lost while nobody can play.
    virtual void didInterruptPlay() {}
    // A new scene of a screen class, or null when there is no such class.
    virtual std::unique_ptr<Scene> makeScene(std::string_view /*className*/) { return nullptr; }
    // Whether makeScene() knows the class, without building anything.
    virtual bool hasScene(std::string_view /*className*/) const { return false; }
    // The game's global variables, as fields of a JSON object.
    virtual void reportGlobals(JsonWriter& /*out*/) const {}
};

} // namespace eng
