/*
 * Keeps the stack of scenes, advances the top one frame by frame and changes scenes between
 * frames. Requests to replace, fade or push only fill m_pending; stepFrame() applies them last,
 * after actions and timers have run, so a scene is not destroyed while its own handlers are still
 * on the call stack. During a fade the old scene waits in m_fadingOut until the elapsed ticks
 * reach the fade length.
 */
#include "engine/scene/Director.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/DrawnChanges.hpp"

namespace eng {

Director::Director(Size visibleSize) : m_visibleSize(visibleSize) {}

Director::~Director() { destroyScenes(); }

// The scene not yet shown goes first, then the one fading out, then the stack from the top down.
void Director::destroyScenes()
{
    m_pending.scene.reset();
    m_fadingOut.reset();
    while (!m_stack.empty()) m_stack.pop_back();
}

void Director::runWithScene(std::unique_ptr<Scene> scene)
{
    if (!scene) return;
    if (m_observer) m_observer->onScene("run", scene->className());
    // With nothing running there is nothing to protect, so the first scene goes in at once instead
    // of waiting for a frame.
    if (m_stack.empty()) {
        ++m_sceneChanges;
        noteDrawnChange();
        m_stack.push_back(std::move(scene));
    } else {
        // The null name keeps request() from telling the observer a second time.
        request(Pending::Kind::Replace, std::move(scene), 0, nullptr);
    }
}

void Director::replaceScene(std::unique_ptr<Scene> scene) { request(Pending::Kind::Replace, std::move(scene), 0, "replace"); }

void Director::replaceSceneWithFade(std::unique_ptr<Scene> scene, double seconds)
{
    request(Pending::Kind::Fade, std::move(scene), toTicks(seconds), "fade");
}

void Director::pushScene(std::unique_ptr<Scene> scene) { request(Pending::Kind::Push, std::move(scene), 0, "push"); }

void Director::request(Pending::Kind kind, std::unique_ptr<Scene> scene, Ticks fade, const char* op)
{
    if (!scene) {
        diag("scenes", "a scene change was asked for without a scene; the running scene stays");
        return;
    }
    if (op && m_observer) m_observer->onScene(op, scene->className());
    // Counted here and again when the change is applied, so one change raises the count more than
    // once.
    ++m_sceneChanges;
    // The latest request wins; an earlier pending scene is dropped unseen.
    m_pending.kind = kind;
    m_pending.scene = std::move(scene);
    m_pending.fade = fade;
}

void Director::end()
{
    if (m_ended) return;
    m_ended = true;
    if (m_observer) m_observer->onScene("end", runningScene() ? runningScene()->className() : "");
}

void Director::applyPendingChange()
{
    if (!m_pending.scene) return;
    // A refusal leaves m_pending as it is, and the gate is asked again on the next call.
    if (m_gate && !m_gate(*m_pending.scene)) return;
    // Emptied before any old scene is destroyed below, so a request made during that destruction
    // is kept for a later frame.
    Pending pending = std::move(m_pending);
    m_pending = Pending{};
    ++m_sceneChanges;
    noteDrawnChange();
    // A fade still under way is cut short here, which leaves at most one outgoing scene.
    finishFade();
    switch (pending.kind) {
    case Pending::Kind::Replace:
        if (!m_stack.empty()) m_stack.pop_back();
        m_stack.push_back(std::move(pending.scene));
        break;
    case Pending::Kind::Fade:
        if (!m_stack.empty()) {
            m_fadingOut = std::move(m_stack.back());
            m_stack.pop_back();
        }
        m_stack.push_back(std::move(pending.scene));
        m_fadeLength = pending.fade;
        m_fadeElapsed = 0;
        // A fade without length ends at once and so acts like a plain replacement.
        if (m_fadeLength <= 0) finishFade();
        break;
    case Pending::Kind::Push:
        // The covered scene stays in the stack below, but stepFrame() advances only the top.
        m_stack.push_back(std::move(pending.scene));
        break;
    }
}

void Director::finishFade()
{
    if (m_fadingOut) {
        ++m_sceneChanges;
        noteDrawnChange();
    }
    m_fadingOut.reset();
    m_fadeLength = 0;
    m_fadeElapsed = 0;
}

// Runs from 0 to 1, for example 15 of 60 ticks gives 0.25. Without a fade it is 1.
float Director::fadeProgress() const
{
    if (!m_fadingOut || m_fadeLength <= 0) return 1.0f;
    return static_cast<float>(static_cast<double>(m_fadeElapsed) / static_cast<double>(m_fadeLength));
}

Scene* Director::runningScene() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }

bool Director::wantsScreenOn() const
{
    const Scene* running = runningScene();
    return running && running->keepsScreenOn() && m_looping && !m_paused && !m_ended;
}

// Top first, so the running scene is at index 0.
std::vector<Scene*> Director::sceneStack() const
{
    std::vector<Scene*> scenes;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) scenes.push_back(it->get());
    return scenes;
}

// Without a factory the view counts as created. A factory that returns no size means there is no
// view, and the old visible size stays.
void Director::createView(const std::string& title)
{
    m_viewTitle = title;
    m_hasView = true;
    if (!m_viewFactory) return;
    const std::optional<Size> size = m_viewFactory(title);
    m_hasView = size.has_value();
    if (size) m_visibleSize = *size;
}

void Director::setFrameInterval(double seconds)
{
    const Ticks ticks = toTicks(seconds);
    // An interval that converts to no ticks is ignored; otherwise frames would pass without time
    // moving on.
    if (ticks > 0) m_frameInterval = ticks;
}

namespace {

// Parents come before their children, and siblings in drawing order.
void collect(Node& node, std::vector<Node*>& out)
{
    out.push_back(&node);
    for (const auto& child : node.children()) collect(*child, out);
}

} // namespace

// Works on a snapshot of the tree: nodes added during the frame start with the next
// one, and no node is visited twice. Nodes only go away with their scene, after the
// frame's work has stopped.
void Director::advanceScene(Scene& scene, Ticks dt)
{
    m_visitList.clear();
    collect(scene, m_visitList);
    // All actions finish before the first timer, so timer handlers see this frame's positions. A
    // false from advanceTimers() skips the timers of the remaining nodes.
    for (Node* node : m_visitList) node->advanceActions(dt);
    for (Node* node : m_visitList) {
        if (!node->advanceTimers(dt, m_frame)) break;
    }
}

void Director::stepFrame()
{
    if (!m_looping || m_ended) return;
    ++m_frame;
    m_time += m_frameInterval;
    // While paused, frames and time still count, but nothing moves and a pending change waits.
    if (m_paused) return;
    if (m_fadingOut) {
        // The old scene keeps animating while it fades; its timers stay frozen so
        // that nothing it planned can happen after it was left.
        m_visitList.clear();
        collect(*m_fadingOut, m_visitList);
        for (Node* node : m_visitList) node->advanceActions(m_frameInterval);
        m_fadeElapsed += m_frameInterval;
        noteDrawnChange(); // the fade darkens or lightens
        if (m_fadeElapsed >= m_fadeLength) finishFade();
    }
    if (Scene* scene = runningScene()) advanceScene(*scene, m_frameInterval);
    applyPendingChange();
}

} // namespace eng
