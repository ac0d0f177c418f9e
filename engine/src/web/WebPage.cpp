// The page's game: the engine on the browser's frame callbacks, with the web canvas,
// audio, input and store. The page (web/index.html) has loaded the pack before this
// runs; the first frame waits for the first scene's pictures, so it is never blank.
#include "engine/web/Web.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WebAudio.hpp"
#include "WebCanvas.hpp"
#include "WebInput.hpp"
#include "WebStore.hpp"
#include "engine/backend/FrameDrawList.hpp"
#include "engine/backend/FramePacer.hpp"
#include "engine/backend/Lifecycle.hpp"
#include "engine/backend/ViewPlacement.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/TouchTargets.hpp"
#include "engine/runner/SceneDump.hpp"

extern "C" {
void vt_view_size(int* width, int* height);
void vt_message(const char* kind, const char* text);
void vt_frame_cost(double milliseconds);
void vt_ended();
int vt_scene_ready(const char* sceneClass);
void vt_share(const char* title, const char* link);
void vt_status(const char* text);
void vt_later(void (*task)());
void vt_page_attach();
void vt_screen_on(int on);
void vt_first_frame(const char* fingerprint);
}

namespace eng {
namespace {

struct Page {
    Application& app;
    WebOptions options;
    AssetLibrary soundFiles{options.assetDirectory};
    WebAudio audio{soundFiles};
    WebStore store{options.settingsPath, options.risingKeys};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WebCanvas> canvas;
    std::unique_ptr<WebInput> input;
    double lastFrame = -1; // rAF time of the last frame, ms; -1: none yet
    FramePacer pacer;
    bool firstFrameDrawn = false;
    bool background = false;
    bool ended = false;
    bool screenOn = false; // what the page was last told about its wake lock
    std::string hookText; // what the test hooks last returned
    // While the first scene is built its console lines wait, in order, for the next task.
    bool holdLines = false;
    std::vector<std::pair<const char*, std::string>> heldLines;
    // And the pictures it names start loading in the task after it.
    bool holdPictures = false;
    std::vector<std::string> heldPictures;
};

Page* g_page = nullptr;

// The page holds the screen on while the game wants it and the page is shown.
void followScreenOn(Page& page)
{
    const bool on = !page.background && !page.ended && page.engine->director().wantsScreenOn();
    if (on == page.screenOn) return;
    page.screenOn = on;
    vt_screen_on(on ? 1 : 0);
}

EM_BOOL onFrame(double now, void*)
{
    Page& page = *g_page;
    Director& director = page.engine->director();
    if (director.hasEnded()) {
        if (!page.ended) vt_ended();
        page.ended = true;
        followScreenOn(page);
        return EM_FALSE;
    }
    // The first scene's pictures are still decoding: no blank first frame.
    if (!page.firstFrameDrawn && page.canvas->pending() > 0) return EM_TRUE;
    // A scene change waits for the scene's pack: nothing runs, and the last frame stays
    // under the page's progress bar, until it is in; then the game goes on from there.
    if (director.hasPendingChange()) {
        director.applyPendingChange();
        if (director.hasPendingChange()) {
            page.lastFrame = now; // the wait is not made up for
            return EM_TRUE;
        }
    }
    const double start = emscripten_get_now();
    const double elapsed = page.lastFrame < 0 ? 0 : now - page.lastFrame;
    page.lastFrame = now;
    page.input->poll();
    // Nothing steps before the first frame is shown.
    page.pacer.advance(director, static_cast<Ticks>(elapsed * kTicksPerSecond / 1000.0), page.firstFrameDrawn);
    followScreenOn(page);
    // A picture the new scene named is still decoding: the last frame stays on the
    // canvas a frame longer rather than a frame showing without it.
    if (page.canvas->pending() == 0) {
        page.canvas->beginFrame();
        drawFrame(director, *page.canvas);
        page.canvas->endFrame();
        // The page keeps the first frame's fingerprint: on the next load it draws its own
        // copy of the first frame only when the site's has the same one.
        if (!page.firstFrameDrawn) vt_first_frame(drawListOf(director, page.engine->assets(), kFrameUnits).fingerprint().c_str());
        page.firstFrameDrawn = true;
    }
    vt_frame_cost(emscripten_get_now() - start);
    return EM_TRUE;
}

// A hidden tab or a locked phone is the background; coming back the foreground.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    Page& page = *g_page;
    const bool hidden = event->hidden != 0;
    if (hidden == page.background || page.ended) return EM_TRUE;
    page.background = hidden;
    Director& director = page.engine->director();
    if (hidden) {
        enterBackground(page.app, director);
        page.engine->settings().flush();
    } else {
        page.lastFrame = -1;
        enterForeground(page.app, director);
    }
    followScreenOn(page);
    return EM_TRUE;
}

// Whether the page's calls may reach the game: it has started and not ended.
bool playing() { return g_page && g_page->engine && !g_page->ended && !g_page->engine->director().hasEnded(); }

void line(const char* kind, std::string_view text)
{
    if (g_page->holdLines) {
        g_page->heldLines.emplace_back(kind, std::string(text));
        return;
    }
    const std::string copy(text);
    vt_message(kind, copy.c_str());
}

void releaseLines(Page& page)
{
    page.holdLines = false;
    for (const auto& [kind, text] : page.heldLines) vt_message(kind, text.c_str());
    page.heldLines.clear();
}

// The engine and the page's backends, in the task after main().
void makeEngine(Page& page)
{
    EngineConfig config;
    config.assetDirectory = page.options.assetDirectory;
    config.settingsPath = page.options.settingsPath;
    config.seed = page.options.seed;
    page.engine = std::make_unique<Engine>(config, page.audio);
    Engine& engine = *page.engine;
    page.store.attach(engine.settings());
    engine.settings().setObserver([](std::string_view op, std::string_view key, int) {
        if (op == "write" || (op == "unsaved" && !key.empty())) g_page->store.written(g_page->engine->settings(), key);
        if (op == "flush") g_page->store.flushed(g_page->engine->settings());
    });
    // The page has no process to end: the game stops and the page says so.
    engine.setExitHandler([](int) { g_page->engine->director().end(); });

    page.canvas = std::make_unique<WebCanvas>(engine.assets());
    engine.assets().setPictureObserver([](std::string_view name) {
        if (g_page->holdPictures) g_page->heldPictures.emplace_back(name);
        else g_page->canvas->preload(name);
    });
    Director& director = engine.director();
    // The page says when a scene's pack is in (web/packs.tsv names the scenes).
    director.setSceneGate([](const Scene& scene) { return vt_scene_ready(scene.className().c_str()) != 0; });
    // The view is the frame of kFrameUnits on every screen; the canvas covers the page
    // in device pixels and fits the frame into it, frame by frame, so a resize or a
    // turn of the phone changes nothing in the game.
    director.setViewFactory([](const std::string&) {
        int width = 0, height = 0;
        vt_view_size(&width, &height);
        g_page->canvas->beginFrame(); // the fit, for the pictures the first screen names
        return kFrameUnits;
    });
    page.input = std::make_unique<WebInput>(director, page.canvas->fit(), engine.touches());
    page.input->attach();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);

    page.engine->assets().listedSize("");
    vt_later([] {
        g_page->holdLines = true;
        g_page->holdPictures = true;
        g_page->store.hold();
        g_page->audio.hold();
        startApplication(g_page->app, g_page->engine->director());
        vt_later([] {
            releaseLines(*g_page);
            g_page->holdPictures = false;
            for (const std::string& name : g_page->heldPictures) g_page->canvas->preload(name);
            g_page->heldPictures.clear();
            vt_later([] {
                g_page->store.release(g_page->engine->settings());
                g_page->audio.release();
                vt_later([] {
                    // Back (Escape, the history's back), the turn-your-phone prompt,
                    // fullscreen and the wake lock: the page's side, which calls vt_back
                    // and vt_interrupt.
                    vt_page_attach();
                    emscripten_request_animation_frame_loop(onFrame, nullptr);
                });
            });
        });
    });
}

} // namespace

void runWeb(Application& app, const WebOptions& options)
{
    static Page page{app, options};
    g_page = &page;
    setLogSink([](std::string_view text) { line("log", text); });
    setDiagSink([](std::string_view text) { line("diag", text); });

    // The saved directory is back in place before the store reads it.
    page.store.restore();
    // The start goes on in tasks of their own, each short, so that the page's input
    // waits less behind them: the engine made and the pack's manifest read; the first
    // scene built (its console lines, pictures' loads, settings writes and sounds held);
    // the lines and the loads sent; the writes and sounds; then the page's side attached
    // and the frames begun. The first frame waits for it all.
    vt_later([] { makeEngine(*g_page); });
}

void shareLink(std::string_view title, std::string_view link)
{
    const std::string t(title), l(link);
    vt_share(t.c_str(), l.c_str());
}

void showStatus(std::string_view text)
{
    const std::string copy(text);
    vt_status(copy.c_str());
}

} // namespace eng

// Test hooks for the page's own tests: {"view": [w, h], "frame": [left, top, w, h],
// "fading", "picturesPending", "scenes": the runner's dump}, and the settings as the
// store holds them.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vt_dump()
{
    if (!eng::g_page) return "{}";
    eng::JsonWriter json;
    json.beginObject();
    if (eng::g_page->engine) {
        const eng::Director& director = eng::g_page->engine->director();
        json.key("view").beginArray().value(director.visibleSize().width).value(director.visibleSize().height).endArray();
        // Where that view is on the canvas, in its backing pixels: left, top, width, height.
        if (eng::g_page->canvas) {
            const eng::WindowFit& fit = eng::g_page->canvas->fit();
            json.key("frame").beginArray().value(fit.left).value(fit.top).value(fit.width()).value(fit.height()).endArray();
        }
        // What the page's tests wait for: no touch begins during a fade, and a frame is
        // drawn only once every picture it names has decoded.
        json.field("fading", director.isFading());
        json.field("picturesPending", eng::g_page->canvas ? eng::g_page->canvas->pending() : 0);
        json.key("scenes");
        eng::writeSceneStack(json, director);
        // What answers a touch on the running scene: each target's drawn box and the
        // box it takes touches in, in view units (y up), front last.
        json.key("targets").beginArray();
        if (const eng::Scene* scene = director.runningScene()) {
            std::vector<eng::TouchTarget> targets;
            eng::collectTouchTargets(*scene, targets);
            for (const eng::TouchTarget& t : targets) {
                json.beginObject().field("name", t.name);
                json.key("drawn").beginArray().value(t.drawn.x0).value(t.drawn.y0).value(t.drawn.x1).value(t.drawn.y1).endArray();
                json.key("touch").beginArray().value(t.touch.x0).value(t.touch.y0).value(t.touch.x1).value(t.touch.y1).endArray();
                json.endObject();
            }
        }
        json.endArray();
        // Which raster each picture of the last frame drawn came from.
        if (eng::g_page->canvas) {
            json.key("drawnFrom").beginArray();
            for (const std::string& file : eng::g_page->canvas->drawnFrom()) json.value(file);
            json.endArray();
        }
    }
    json.endObject();
    eng::g_page->hookText = json.str();
    return eng::g_page->hookText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vt_settings()
{
    if (!eng::g_page) return "{}";
    eng::JsonWriter json;
    if (eng::g_page->engine) {
        eng::writeSettings(json, eng::g_page->engine->settings());
    } else {
        json.beginObject().endObject();
    }
    eng::g_page->hookText = json.str();
    return eng::g_page->hookText.c_str();
}

// The player asked to go back (Escape, the phone's back through the history). 1 when
// the game took it; 0 once the game has ended, so that the page lets the browser go
// back as usual.
EMSCRIPTEN_KEEPALIVE int vt_back()
{
    if (!eng::playing()) return 0;
    eng::requestBack(eng::g_page->app, eng::g_page->engine->director());
    return 1;
}

// The page covers the game (its turn-your-phone prompt): the player cannot play.
EMSCRIPTEN_KEEPALIVE void vt_interrupt()
{
    if (!eng::playing()) return;
    eng::interruptPlay(eng::g_page->app, eng::g_page->engine->director());
}

// The last frame drawn again whole, for the tests that compare it with the same frame as
// it was drawn in parts.
EMSCRIPTEN_KEEPALIVE void vt_redraw_whole()
{
    if (eng::g_page && eng::g_page->canvas) eng::g_page->canvas->redrawWhole();
}

EMSCRIPTEN_KEEPALIVE int vt_first_frame_drawn() { return eng::g_page && eng::g_page->firstFrameDrawn ? 1 : 0; }

// Whether a tap now reaches the game: 0 it does; 1 the game waits (its first frame is not
// shown yet, or a scene change waits for its pack), so the page keeps the tap for it; 2 a
// fade runs, during which a tap does nothing, as in the game everywhere.
EMSCRIPTEN_KEEPALIVE int vt_tap_state()
{
    if (!eng::playing() || !eng::g_page->firstFrameDrawn) return 1;
    const eng::Director& director = eng::g_page->engine->director();
    if (director.hasPendingChange()) return 1;
    return director.isFading() ? 2 : 0;
}

// The picture a tap at (x, y), in frame units, lands on in the frame as it is now drawn
// ("" for none): a kept tap goes to the game only if it lands where it was aimed.
EMSCRIPTEN_KEEPALIVE const char* vt_picture_at(double x, double y)
{
    if (!eng::playing()) return "";
    const eng::FrameDrawList list = eng::drawListOf(eng::g_page->engine->director(), eng::g_page->engine->assets(), eng::kFrameUnits);
    eng::g_page->hookText = list.pictureAt({static_cast<float>(x), static_cast<float>(y)});
    return eng::g_page->hookText.c_str();
}
}
