#pragma once
// The scene manager and the frame loop.
//
// Scene changes requested from a handler (a touch, a button, a timer) take effect
// once that handler returns; the latest request wins. Scene factories build their
// screen at once, before the change is requested.
//
// A one-second fade: the new scene becomes the running scene at once (its timers and
// actions run from the start of the fade) while the old one is drawn fading out. The
// old scene's actions play on (a pressed button finishes its pulse), but its timers
// are frozen, so nothing it planned happens after it was left, and it takes no new
// touch. No touch begins anywhere while a fade is under way (such touches are
// dropped), so a second tap cannot start a second change; a touch that began before
// the fade still gets its end. The fade itself stops while the pause switch is on.
//
// A stacked scene sits over the running one, which stays alive but suspended: no
// timers, actions or touches until it would run again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/Types.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

class EngineObserver;

struct GlContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Director {
public:
    explicit Director(Size visibleSize);
    ~Director();
    // Destroys every scene, top first; the engine calls it before it goes.
    void destroyScenes();

    void setObserver(EngineObserver* observer) { m_observer = observer; }

    // Scene changes.
    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene);
    void replaceSceneWithFade(std::unique_ptr<Scene> scene, double seconds);
    void pushScene(std::unique_ptr<Scene> scene);
    void end();
    bool hasEnded() const { return m_ended; }
    bool hasPendingChange() const { return m_pending.scene != nullptr; }
    Scene* pendingScene() const { return m_pending.scene.get(); }
    // Counts every change of the set of live scenes (a scene run, replaced, stacked,
    // or gone at the end of a fade), so that a backend can tell when to let go.
    std::uint64_t sceneChanges() const { return m_sceneChanges; }
    // Applies the pending change, if any. The engine calls it after every handler.
    void applyPendingChange();
    // A backend that brings the game's content in while the game runs (the page) may
    // hold a change until the scene's content is there: while the gate says no, the
    // change stays pending and applyPendingChange does nothing. The backend then runs no
    // frame and delivers no touch until the change has gone through, so the game sees
    // the same sequence as without a gate, only later.
    void setSceneGate(std::function<bool(const Scene& scene)> gate) { m_gate = std::move(gate); }

    Scene* runningScene() const;
    // From the running scene down to the ones stacked under it.
    std::vector<Scene*> sceneStack() const;
    Scene* fadingOutScene() const { return m_fadingOut.get(); }
    bool isFading() const { return m_fadingOut != nullptr; }
    // 0 to 1 through a fade.
    float fadeProgress() const;

    // The view.
    Size visibleSize() const { return m_visibleSize; }
    bool hasView() const { return m_hasView; }
    // Creates the view (the window, on a desktop) and takes its visible size. Without
    // a view factory (headless) the view keeps the configured size. A factory that
    // cannot make the view gives no size, and there is then no view.
    void createView(const std::string& title);
    void setViewFactory(std::function<std::optional<Size>(const std::string& title)> factory)
    {
        m_viewFactory = std::move(factory);
    }
    const std::string& viewTitle() const { return m_viewTitle; }
    void setGlContextAttributes(GlContextAttributes attributes) { m_glAttributes = attributes; }
    GlContextAttributes glContextAttributes() const { return m_glAttributes; }
    void setShowFrameStatistics(bool show) { m_showStatistics = show; }
    bool showsFrameStatistics() const { return m_showStatistics; }

    // The frame loop.
    void setFrameInterval(double seconds);
    Ticks frameInterval() const { return m_frameInterval; }
    void stopFrameLoop() { m_looping = false; }
    void startFrameLoop() { m_looping = true; }
    bool isFrameLoopRunning() const { return m_looping; }

    // The engine's one pause switch: while on, no timer fires and no action or
    // particle system advances anywhere; drawing and touches go on.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    // Whether the device's screen should be kept on now: the running scene asks for it
    // and is being played (the frame loop runs, the pause switch is off, the engine
    // has not ended). A backend that can hold the screen on follows this.
    bool wantsScreenOn() const;

    // Runs one frame of the frame interval (does nothing while the loop is stopped).
    void stepFrame();
    // Frames run so far and the game time they add up to.
    std::uint64_t frame() const { return m_frame; }
    Ticks time() const { return m_time; }

private:
    struct Pending {
        enum class Kind { Replace, Fade, Push } kind = Kind::Replace;
        std::unique_ptr<Scene> scene;
        Ticks fade = 0;
    };

    void request(Pending::Kind kind, std::unique_ptr<Scene> scene, Ticks fade, const char* op);
    void finishFade();
    void advanceScene(Scene& scene, Ticks dt);

    EngineObserver* m_observer = nullptr;
    std::function<bool(const Scene&)> m_gate;
    std::vector<std::unique_ptr<Scene>> m_stack; // back() runs
    std::unique_ptr<Scene> m_fadingOut;
    Ticks m_fadeLength = 0;
    Ticks m_fadeElapsed = 0;
    Pending m_pending;
    Size m_visibleSize;
    bool m_hasView = false;
    std::function<std::optional<Size>(const std::string&)> m_viewFactory;
    std::string m_viewTitle;
    GlContextAttributes m_glAttributes;
    bool m_showStatistics = true;
    Ticks m_frameInterval = kTicksPerSecond / 60;
    bool m_looping = true;
    bool m_paused = false;
    bool m_ended = false;
    std::uint64_t m_frame = 0;
    std::uint64_t m_sceneChanges = 0;
    Ticks m_time = 0;
    std::vector<Node*> m_visitList;
};

} // namespace eng
