// The headless runner built to WebAssembly, run under Node: the same options and the
// same output as `veltrane --headless`, on the real file system.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.hpp"
#include "app/AssetLocation.hpp"
#include "engine/runner/HeadlessRunner.hpp"

// Follows the headless half of the native main: help and version are answered first with 0, bad
// usage gives 2, and otherwise the exit code is that of runHeadless.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("Usage: veltrane_runner.js [--headless] --script FILE [--size WxH] [--settings FILE]\n"
                        "                          [--assets DIR] [--seed N] [--scene NAME]\n"
                        "The headless runner of Veltrane %s under Node; see docs/runner.md.\n",
                        VELTRANE_VERSION);
            return 0;
        }
        if (arg == "--version") {
            std::printf("veltrane %s\n", VELTRANE_VERSION);
            return 0;
        }
    }
    std::string error;
    auto options = eng::parseRunnerOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
        return 2;
    }
    // No search beside the binary and no built-in fallback is tried here, unlike the native
    // runner: a run without --assets stops before the application object is made.
    if (options->assetDirectory.empty()) {
        std::fprintf(stderr, "veltrane: the web runner needs --assets DIR (the pack built natively)\n");
        return 2;
    }
    if (options->settingsPath.empty()) options->settingsPath = game::defaultSettingsPath();
    game::AppDelegate app;
    // No screenshot function is passed, where the native main hands over eng::saveScreenshot.
    return eng::runHeadless(app, *options, std::cout);
}
