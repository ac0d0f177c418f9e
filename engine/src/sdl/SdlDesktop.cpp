#include "engine/sdl/Desktop.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/resource.h>

#include "DesktopSession.hpp"
#include "PngFile.hpp"
#include "SdlAudio.hpp"
#include "SdlCanvas.hpp"
#include "engine/backend/Canvas.hpp"
#include "engine/backend/Lifecycle.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StandardStreams.hpp"

namespace eng {
namespace {

// Zero means no signal yet, as signal numbers are positive. The C and C++ standards let a handler
// write this type, so the handler does nothing more and the loop does the rest.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) { g_stopSignal = signal; }

// SIGTERM, SIGHUP (the terminal closed) and SIGINT end the loop like closing the
// window: the store is flushed and the window closed.
void catchStopSignals()
{
    // A signal left from an earlier run would end the new loop before its first turn.
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

// Gives 0 for no values, so a run that drew nothing does not divide by zero.
double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Takes a copy because sorting reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A level settles in its first 2 s (the pictures its screens may show next are
// decoded then); its steady cost is measured after them.
constexpr long kSettleSteps = 120;

void printMeasurements(const char* command, const DesktopSession& session, double settledCpu)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = DesktopSession::cpuSeconds();
    const DesktopSession::Statistics& stats = session.statistics();
    // The CPU after the first frame is what the game costs while it is shown.
    std::fprintf(stderr,
                 "%s: %ld frames, %ld drawn (%ld looked at), median drawn frame %.2f ms, mean drawn frame %.2f ms, cpu %.2f s, "
                 "cpu after the first frame %.3f s, cpu after step %ld %.3f s, peak memory %.1f MiB\n",
                 command, stats.steps, stats.draws, stats.looked, median(stats.drawMs), mean(stats.drawMs), cpu,
                 stats.firstFrameCpu < 0 ? 0.0 : cpu - stats.firstFrameCpu, kSettleSteps,
                 settledCpu < 0 ? 0.0 : cpu - settledCpu, static_cast<double>(usage.ru_maxrss) / 1024.0);
}

} // namespace

int runDesktop(Application& app, const DesktopOptions& options)
{
    fillClosedStandardStreams();
    const AppConfig config = app.config();
    const char* command = config.shortName.c_str();
    // One game on a save at a time, checked before anything is touched.
    SaveClaim save;
    if (!save.take(config, options.settingsPath)) return kSaveInUseStatus;
    save.reportUnlocked();
    // Each tap arrives once: SDL would otherwise turn touches into mouse events too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The loop catches the stop signals itself, SIGHUP among them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool videoInit = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    // With no display SDL falls back to drawing off screen; a player would see
    // nothing, so that counts as no display unless it was asked for by name.
    const char* driver = videoInit ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
                           !(requested && SDL_strcmp(requested, driver) == 0);
    if (!videoInit || invisible) {
        if (invisible) SDL_SetError("only the %s video driver is available", driver);
        std::fprintf(stderr,
                     "%s: no display to open a window on (%s).\n"
                     "  On a machine without a screen, run it in a virtual one:  xvfb-run -a build/%s\n"
                     "  or play a script without any display:  build/%s --headless --script FILE\n",
                     command, SDL_GetError(), command, command);
        SDL_Quit();
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    catchStopSignals();
    int status = 0;
    {
        DesktopSession session(app, options);
        if (!session.start()) {
            std::fprintf(stderr, "%s: could not open the game's window; see the messages above.\n", command);
            status = 1;
        } else {
            if (options.measure) {
                std::fprintf(stderr, "%s: renderer %s (%s)\n", command, session.rendererName(),
                             session.rendererReason().c_str());
            }
            bool firstFrameReported = false;
            double settledCpu = -1;
            while (session.isRunning() && !g_stopSignal) {
                session.turn();
                if (options.measure && settledCpu < 0 && session.statistics().steps >= kSettleSteps) {
                    settledCpu = DesktopSession::cpuSeconds();
                }
                if (options.measure && !firstFrameReported && session.statistics().firstFrameMs >= 0) {
                    firstFrameReported = true;
                    std::fprintf(stderr, "%s: first frame shown %.1f ms after the process started\n", command,
                                 session.statistics().firstFrameMs);
                }
                if (options.frameLimit > 0 && session.statistics().steps >= options.frameLimit) break;
            }
            // Every write is on disk already; this also makes the last rename durable.
            session.engine().settings().flush();
            if (options.measure) printMeasurements(command, session, settledCpu);
        }
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}

// The picture has one pixel per view unit, with fractions of the visible size cut off. Returns
// false, with a diagnostic, when the surface, the renderer or the file cannot be made.
bool saveScreenshot(Engine& engine, const std::string& path)
{
    const Size size = engine.director().visibleSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        diag("screenshot", "cannot make a %dx%d picture: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool saved = false;
    if (renderer) {
        TTF_Init();
        IMG_Init(IMG_INIT_PNG);
        {
            // The canvas must be gone before SDL_DestroyRenderer, since its textures belong to
            // that renderer.
            SdlCanvas canvas(renderer, engine.assets(), true);
            drawFrame(engine.director(), canvas);
            // drawFrame only collects the copies; finishFrame carries them out, and the present
            // makes the renderer complete its queued work before the surface is read.
            canvas.finishFrame();
            SDL_RenderPresent(renderer);
        }
        const std::string failure = writePngFile(surface, path);
        saved = failure.empty();
        if (!saved) diag("screenshot", "%s", failure.c_str());
        SDL_DestroyRenderer(renderer);
        IMG_Quit();
        TTF_Quit();
    } else {
        diag("screenshot", "no software renderer: %s", SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace eng
