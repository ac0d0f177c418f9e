// What a zoomed crime scene costs on the desktop: one frame of case 4 (a step, drawn
// and presented in a 1024 x 768 window on the software renderer, the clock and the
// more-games pulse running) at 1x and at 2.5x, each as the loop draws it (only what
// changed), with the whole frame drawn again (as after an expose), and at 2.5x while
// panning a pixel every frame.
// Needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build-ci/veltrane_bench --benchmark_filter=Zoom
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "DesktopSession.hpp"
#include "app/AppDelegate.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"

namespace {

bool videoReady()
{
    static const bool ready = [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        return true;
    }();
    return ready;
}

// range(0): the zoom in hundredths; range(1): 0 as the loop draws, 1 the whole frame
// each time, 2 the whole frame while panning (at 1x, where nothing pans, the backdrop
// picture moves a pixel to and fro instead: the frame is then drawn from nothing each
// time, as a pan draws it, with no saved backdrop to start from).
void BM_ZoomedLevelFrame(benchmark::State& state)
{
    if (!videoReady()) {
        state.SkipWithError("no display");
        return;
    }
    game::AppDelegate app;
    eng::DesktopOptions options;
    options.assetDirectory = VELTRANE_TEST_ASSETS;
    options.settingsPath = (std::filesystem::temp_directory_path() / "veltrane-bench-zoom.txt").string();
    std::filesystem::remove(options.settingsPath);
    options.width = 1024;
    options.height = 768;
    options.scene = "Phase_4";
    options.vsync = false;
    options.renderer = eng::RendererChoice::Software;
    eng::DesktopSession session(app, options);
    if (!session.start()) {
        state.SkipWithError("no window");
        return;
    }
    const float zoom = static_cast<float>(state.range(0)) / 100.0f;
    const bool whole = state.range(1) >= 1;
    const bool panning = state.range(1) == 2;
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    expose.window.windowID = SDL_GetWindowID(session.window());
    session.engine().touches().zoomBy({512, 384}, zoom);
    session.frames(120); // every picture decoded and made a texture
    eng::Scene* scene = session.engine().director().runningScene();
    auto* level = scene ? dynamic_cast<level::Phase*>(scene->screen()) : nullptr;
    if (!level) {
        state.SkipWithError("no level");
        return;
    }
    const eng::Vec2 backdropAt = level->Bg_sp()->position();
    float step = 1;
    for (auto _ : state) {
        if (whole) session.handle(expose);
        if (panning && zoom > 1) {
            session.engine().touches().panBy({step, 0});
        } else if (panning) {
            level->Bg_sp()->setPosition({backdropAt.x + (step > 0 ? 1.0f : 0.0f), backdropAt.y});
        }
        step = -step;
        session.frames(1);
    }
}
BENCHMARK(BM_ZoomedLevelFrame)
    ->ArgsProduct({{100, 250}, {0, 1}})
    ->ArgsProduct({{100, 250}, {2}})
    ->ArgNames({"zoom", "whole"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

} // namespace
