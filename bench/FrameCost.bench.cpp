// The cost of a frame on the desktop's drawing code: a minute of scripted play at
// 1024x768 (update and drawing, on SDL's software renderer), against a bare SDL2 loop
// that draws the same textures at the same transforms without the engine.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <vector>

#include "SdlCanvas.hpp"
#include "app/AppDelegate.hpp"
#include "app/Globals.hpp"
#include "engine/Canvas.hpp"
#include "engine/Engine.hpp"
#include "engine/HeadlessRunner.hpp"
#include "level/Phase.hpp"

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(std::lround(p * (values.size() - 1))));
    return values[index];
}

struct Minute {
    std::vector<double> engineMs; // update + draw through the engine
    std::vector<double> bareMs;   // the same pictures drawn by plain SDL calls
};

// A minute of case 1: a find every three seconds, misses in between, the pause popup
// once; each frame is updated and drawn, then drawn again by the bare loop.
Minute playAMinute()
{
    Minute minute;
    NullBuffer buffer;
    std::ostream out(&buffer);
    resetGlobals();
    game::AppDelegate app;
    eng::RunnerOptions options;
    options.scene = "Phase_1";
    options.assetDirectory = VELTRANE_TEST_ASSETS;
    options.settingsPath = (std::filesystem::temp_directory_path() / "veltrane-frame-bench.txt").string();
    options.keepProcessOnExit = true;
    eng::HeadlessSession session(app, options, out);
    if (!session.start()) return minute;
    eng::Engine& engine = session.engine();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        eng::SdlCanvas canvas(renderer, engine.assets());
        std::vector<eng::SdlCopy> copies;
        canvas.setRecorder(&copies);
        auto* phase = dynamic_cast<level::Phase*>(engine.director().runningScene()->screen());
        using Clock = std::chrono::steady_clock;
        for (int frame = 0; frame < 3600; ++frame) {
            if (frame % 180 == 90 && phase && engine.director().runningScene()->screen() == phase) {
                const int k = frame / 180 + 1;
                if (k <= 10) {
                    const eng::Rect box = phase->Finding_Obj_sp[k]->worldBox();
                    session.tap({(box.x0 + box.x1) / 2, std::clamp((box.y0 + box.y1) / 2, 140.0f, 620.0f)});
                }
            }
            copies.clear();
            const auto t0 = Clock::now();
            engine.director().stepFrame();
            eng::drawFrame(engine.director(), canvas);
            const auto t1 = Clock::now();
            minute.engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());

            // The same copies, textures and transforms, straight to SDL.
            const auto t2 = Clock::now();
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (const eng::SdlCopy& c : copies) {
                SDL_SetTextureAlphaMod(c.texture, c.alpha);
                SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
                SDL_SetTextureBlendMode(c.texture, c.blend);
                if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
                    SDL_RenderCopyF(renderer, c.texture, nullptr, &c.dst);
                } else {
                    SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
                }
            }
            const auto t3 = Clock::now();
            minute.bareMs.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return minute;
}

void BM_FrameCostMinuteOfPlay(benchmark::State& state)
{
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    Minute minute;
    for (auto _ : state) minute = playAMinute();
    state.counters["engine_median_ms"] = percentile(minute.engineMs, 0.5);
    state.counters["engine_p99_ms"] = percentile(minute.engineMs, 0.99);
    state.counters["bare_sdl_median_ms"] = percentile(minute.bareMs, 0.5);
    state.counters["bare_sdl_p99_ms"] = percentile(minute.bareMs, 0.99);
    TTF_Quit();
    IMG_Quit();
}
BENCHMARK(BM_FrameCostMinuteOfPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
