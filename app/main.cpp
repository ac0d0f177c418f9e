// The game's entry point: the headless runner, or the game itself.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.hpp"
#include "app/AssetLocation.hpp"
#include "engine/HeadlessRunner.hpp"
#include "engine/sdl/Desktop.hpp"
#include "platform/jni/BridgeChoice.hpp"

#ifndef VELTRANE_DEFAULT_ASSETS
// Used when the build defines no path of its own. Being relative, it is resolved against the
// working directory, and it matters only when no pack lies beside the binary.
#define VELTRANE_DEFAULT_ASSETS "assets"
#endif

namespace {

// As near to the start of the process as the program can see.
const auto kProcessStart = std::chrono::steady_clock::now();

void printHelp()
{
    std::printf(
        "Veltrane %s, a hidden-object detective game.\n"
        "\n"
        "Usage:\n"
        "  veltrane [--window WxH] [--fullscreen] [--no-vsync] [--settings FILE] [--assets DIR]\n"
        "           [--stretch] [--renderer software|accelerated]\n"
        "                                play in a window (F11 or Alt+Enter toggles fullscreen,\n"
        "                                Escape goes back); --stretch fills the window instead of\n"
        "                                keeping the art's 4:3 shape\n"
        "  veltrane --measure [--frames N] [--scene NAME]\n"
        "                                also print the start-up time, frame cost, CPU time and\n"
        "                                peak memory (--scene starts at that screen)\n"
        "  veltrane --headless --script FILE [options]\n"
        "                                play a script and print what happens, one JSON object a line\n"
        "Options of the runner:\n"
        "  --size WxH        visible size in view units (default 1024x768)\n"
        "  --settings FILE   the settings file (default: the user's data directory)\n"
        "  --assets DIR      the asset pack (default: the one beside the game)\n"
        "  --seed N          seed of the particle effects (default 1)\n"
        "  --scene NAME      start at this screen class after the start-up\n"
        "Options of both:\n"
        "  --bridge jvm [--class-path PATH]\n"
        "                    advertising and sharing calls go to the Java side in a VM of this\n"
        "                    process (default class path: the one built with the game)\n"
        "  --help, --version\n"
        "The script language and the output are described in docs/runner.md.\n",
        VELTRANE_VERSION);
}

// Walks the arguments once, starting from the defaults, so a repeated option keeps its last value.
// On bad input it fills *error and returns nullopt, and the caller prints the message and exits
// with 2.
std::optional<eng::DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string* error)
{
    eng::DesktopOptions options;
    // Set before the loop so that --assets can replace it.
    options.assetDirectory = game::defaultAssetDirectory(VELTRANE_DEFAULT_ASSETS);
    // Taken during static initialisation, so it also covers the work main does before this call.
    options.processStart = kProcessStart;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The options without a value come first and each ends its turn with continue; they must
        // stay above the check for a following argument, or they would fail in last place.
        if (arg == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (arg == "--no-vsync") {
            options.vsync = false;
            continue;
        }
        if (arg == "--measure") {
            options.measure = true;
            continue;
        }
        if (arg == "--stretch") {
            options.stretch = true;
            continue;
        }
        // Whatever gets this far is treated as an option with a value, so there must be one more
        // argument to read.
        if (i + 1 >= args.size()) {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
        // Advancing i here consumes the value, so the loop does not take it for an option on its
        // next turn.
        const std::string& value = args[++i];
        if (arg == "--window") {
            int w = 0, h = 0;
            char x = 0;
            // All three fields must be read and the separator must be a small x: 1024x768 gives
            // 1024, x and 768, while 1024 alone fills one field and is refused. The lower bounds
            // also keep out zero and negative sizes.
            if (std::sscanf(value.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 160 || h < 120 || w > 16384 ||
                h > 16384) {
                *error = "--window takes WxH, for example 1024x768";
                return std::nullopt;
            }
            options.width = w;
            options.height = h;
        } else if (arg == "--settings") {
            options.settingsPath = value;
        } else if (arg == "--assets") {
            options.assetDirectory = value;
        } else if (arg == "--renderer") {
            if (value == "software") {
                options.renderer = eng::RendererChoice::Software;
            } else if (value == "accelerated") {
                options.renderer = eng::RendererChoice::Accelerated;
            } else {
                *error = "--renderer takes software or accelerated";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--frames") {
            options.frameLimit = std::strtol(value.c_str(), nullptr, 10);
        } else {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    // Skips argv[0], the program name, so the parsers see options only.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help and version are looked for before anything is parsed or started, so they win wherever
    // they stand on the command line, even beside an option that would be refused.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        }
        if (arg == "--version") {
            std::printf("veltrane %s\n", VELTRANE_VERSION);
            return 0;
        }
    }
    platform::BridgeOptions bridge;
    // This has to come before the desktop parser, which knows neither --bridge nor --class-path
    // and would report them as unknown options.
    if (std::string error; !platform::takeBridgeOptions(args, &bridge, &error)) {
        std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
        return 2;
    }
    // The mode is settled first because it decides which parser reads the arguments; --headless
    // may stand anywhere among them.
    bool headless = false;
    for (const std::string& arg : args) headless = headless || arg == "--headless";
    // Lives in main's frame, so it outlasts either run call that borrows it.
    game::AppDelegate app;
    if (!headless) {
        std::string error;
        auto options = parseDesktopOptions(args, &error);
        if (!options) {
            std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
            return 2;
        }
        // Started only once the options have parsed, so a mistyped command line exits without
        // starting the bridge.
        platform::startBridge(bridge);
        return eng::runDesktop(app, *options);
    }
    std::string error;
    auto options = eng::parseRunnerOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
        return 2;
    }
    platform::startBridge(bridge);
    // The lookup beside the binary runs only when the parsed options name no pack, whereas the
    // desktop path looks first and lets --assets override the result.
    if (options->assetDirectory.empty()) options->assetDirectory = game::defaultAssetDirectory(VELTRANE_DEFAULT_ASSETS);
    return eng::runHeadless(app, *options, std::cout, &eng::saveScreenshot);
}
