// veltrane_pan: the desktop window while a zoomed crime scene pans, as a player drags
// it. Starts a level in a real window, zooms its scene by ZOOM about the frame's
// centre, then runs the game's own loop (paced at 60 steps a second, drawing after
// each step) for FRAMES steps, panning the scene by 2 view units a step, its
// direction reversing every 2 s. Prints what `veltrane --measure` prints, on standard error.
// bench/desktop-compare.sh runs it beside the bare program's pan (bench/bare).
//   xvfb-run -a build/veltrane_pan [--window WxH] [--renderer software|accelerated]
//                                  [--frames N] [--zoom Z] [--scene NAME]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "DesktopSession.hpp"
#include "app/AppDelegate.hpp"
#include "engine/core/Options.hpp"
#include "level/Phase.hpp"

namespace {

// The pan's speed and how often it turns, the same in the bare program.
constexpr float kPanPerStep = 2;
constexpr long kStepsPerLeg = 120;

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    eng::DesktopOptions options;
    options.assetDirectory = VELTRANE_TEST_ASSETS;
    options.settingsPath = (std::filesystem::temp_directory_path() / "veltrane-pan.txt").string();
    options.vsync = false;
    options.measure = true;
    options.renderer = eng::RendererChoice::Software;
    options.scene = "Phase_4";
    long frames = 600;
    double zoom = 2.66;
    eng::OptionReader reader(std::vector<std::string>(argv + 1, argv + argc));
    while (reader.next()) {
        if (reader.is("--window")) {
            if (auto size = reader.size({160, 120}, {16384, 16384}, "--window takes WxH")) {
                options.width = size->width;
                options.height = size->height;
            }
        } else if (reader.is("--renderer")) {
            if (auto value = reader.choice({"software", "accelerated"}, "--renderer takes software or accelerated")) {
                options.renderer = *value == "software" ? eng::RendererChoice::Software : eng::RendererChoice::Accelerated;
            }
        } else if (reader.is("--frames")) {
            if (auto n = reader.number(1, 1000000, "--frames takes a whole number")) frames = static_cast<long>(*n);
        } else if (reader.is("--zoom")) {
            if (auto text = reader.text()) zoom = std::atof(text->c_str());
        } else if (reader.is("--scene")) {
            if (auto text = reader.text()) options.scene = *text;
        } else {
            reader.refuseUnknown();
        }
    }
    if (reader.refused()) {
        std::fprintf(stderr, "veltrane_pan: %s\n", reader.error().c_str());
        return 2;
    }
    std::filesystem::remove(options.settingsPath);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "veltrane_pan: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    int status = 0;
    {
        game::AppDelegate app;
        eng::DesktopSession session(app, options);
        if (!session.start()) {
            status = 1;
        } else {
            eng::Director& director = session.engine().director();
            level::Phase* level = nullptr;
            long panned = 0;
            double settledCpu = -1;
            while (session.isRunning() && session.statistics().steps < frames) {
                session.turn();
                // As the game's --measure does: the steady part after the first 2 s.
                if (settledCpu < 0 && session.statistics().steps >= 120) settledCpu = eng::DesktopSession::cpuSeconds();
                if (!level) {
                    // Gestures reach the level once it runs, after any fade.
                    eng::Scene* scene = director.runningScene();
                    level = scene && !director.fadingOutScene() ? dynamic_cast<level::Phase*>(scene->screen()) : nullptr;
                    if (!level) continue;
                    session.engine().touches().zoomBy({512, 384}, static_cast<float>(zoom));
                    panned = session.statistics().steps;
                }
                for (; panned < session.statistics().steps; ++panned) {
                    const float way = (panned / kStepsPerLeg) % 2 == 0 ? 1.0f : -1.0f;
                    session.engine().touches().panBy({way * kPanPerStep, 0});
                }
            }
            const eng::DesktopSession::Statistics& stats = session.statistics();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const double cpu = eng::DesktopSession::cpuSeconds();
            std::fprintf(stderr,
                         "veltrane: first frame shown %.1f ms after the process started\n"
                         "veltrane: zoom %.2f, %ld frames, %ld drawn, median drawn frame %.2f ms, mean drawn frame %.2f ms, cpu %.2f s, "
                         "cpu after the first frame %.3f s, cpu after step 120 %.3f s, peak memory %.1f MiB\n",
                         stats.firstFrameMs, level ? (level->Bg_sp()->worldBox().x1 - level->Bg_sp()->worldBox().x0) /
                                                         level->Bg_sp()->contentSize().width : 0.0f,
                         stats.steps, stats.draws, median(stats.drawMs), mean(stats.drawMs), cpu,
                         cpu - stats.firstFrameCpu, settledCpu < 0 ? 0.0 : cpu - settledCpu,
                         static_cast<double>(usage.ru_maxrss) / 1024.0);
        }
    }
    std::filesystem::remove(options.settingsPath);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}
