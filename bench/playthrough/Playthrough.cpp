// veltrane_playthrough: peak memory of the desktop window over play-throughs of the
// five cases. Plays ROUNDS times through cases 1 to 5 in a real window (finding the
// ten objects of each, then the scan and the case solved screen), drawing every game
// step, and prints the peak resident memory after each round: it should stop growing
// after the first.
//   xvfb-run -a build/veltrane_playthrough [--rounds N] [--window WxH]
//                                           [--renderer software|accelerated]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/resource.h>

#include "DesktopSession.hpp"
#include "app/AppDelegate.hpp"
#include "engine/core/Options.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"

namespace {

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Taps the middle of the part of an object's box that lies in the play area.
void tapObject(eng::DesktopSession& session, const level::Phase& phase, int k)
{
    const eng::Rect box = phase.search().Finding_Obj_sp(k)->worldBox();
    const float y0 = std::max(box.y0, 136.0f * phase.Scale_Y), y1 = std::min(box.y1, 624.0f * phase.Scale_Y);
    const float x0 = std::max(box.x0, 1.0f), x1 = std::min(box.x1, 1023.0f * phase.Scale_X);
    const eng::Vec2 at{(x0 + x1) / 2, (y0 + y1) / 2};
    session.engine().touches().touchBegan(0, at);
    session.engine().touches().touchEnded(0, at);
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 1;
    eng::DesktopOptions options;
    options.assetDirectory = VELTRANE_TEST_ASSETS;
    options.settingsPath = (std::filesystem::temp_directory_path() / "veltrane-playthrough.txt").string();
    options.vsync = false;
    options.renderer = eng::RendererChoice::Software;
    eng::OptionReader reader(std::vector<std::string>(argv + 1, argv + argc));
    while (reader.next()) {
        if (reader.is("--rounds")) {
            if (auto n = reader.number(1, 1000, "--rounds takes a whole number from 1 to 1000")) rounds = static_cast<int>(*n);
        } else if (reader.is("--window")) {
            if (auto size = reader.size({160, 120}, {16384, 16384}, "--window takes WxH, for example 1024x768")) {
                options.width = size->width;
                options.height = size->height;
            }
        } else if (reader.is("--renderer")) {
            if (auto r = reader.choice({"software", "accelerated"}, "--renderer takes software or accelerated")) {
                options.renderer = *r == "software" ? eng::RendererChoice::Software : eng::RendererChoice::Accelerated;
            }
        } else {
            reader.refuseUnknown();
        }
    }
    if (reader.refused()) {
        std::fprintf(stderr, "veltrane_playthrough: %s\n", reader.error().c_str());
        return 2;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "veltrane_playthrough: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    std::filesystem::remove(options.settingsPath);
    resetGlobals();
    {
        game::AppDelegate app;
        eng::DesktopSession session(app, options);
        if (!session.start()) return 1;
        session.frames(60);
        std::printf("title screen: peak memory %.1f MiB\n", peakMiB());
        eng::Director& director = session.engine().director();
        for (int round = 1; round <= rounds; ++round) {
            for (int c = 1; c <= 5; ++c) {
                director.replaceScene(app.makeScene("Phase_" + std::to_string(c)));
                director.applyPendingChange();
                session.frames(30);
                auto* phase = dynamic_cast<level::Phase*>(director.runningScene()->screen());
                for (int k = 1; phase && k <= 10; ++k) {
                    tapObject(session, *phase, k);
                    session.frames(60);
                }
                // The scan, then the case solved screen.
                session.frames(540);
            }
            std::printf("round %d (%d levels): peak memory %.1f MiB, %zu pictures held, on %s\n", round, round * 5,
                        peakMiB(), session.canvas().pictureCount(), director.runningScene()->className().c_str());
            std::fflush(stdout);
        }
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
