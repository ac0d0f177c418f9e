// The game's entry point: the headless runner, or the game itself.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.hpp"
#include "engine/HeadlessRunner.hpp"

#ifndef VELTRANE_DEFAULT_ASSETS
#define VELTRANE_DEFAULT_ASSETS "assets"
#endif

namespace {

void printHelp()
{
    std::printf(
        "Veltrane %s, a hidden-object detective game.\n"
        "\n"
        "Usage:\n"
        "  veltrane                      play (a short headless demonstration for now)\n"
        "  veltrane --headless --script FILE [options]\n"
        "                                play a script and print what happens, one JSON object a line\n"
        "Options:\n"
        "  --size WxH        visible size in view units (default 1024x768)\n"
        "  --settings FILE   the settings file (default: the user's data directory)\n"
        "  --assets DIR      the asset pack (default: the one built with the game)\n"
        "  --seed N          seed of the particle effects (default 1)\n"
        "  --scene NAME      start at this screen class after the start-up\n"
        "  --help, --version\n"
        "The script language and the output are described in docs/runner.md.\n",
        VELTRANE_VERSION);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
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
    bool headless = false;
    for (const std::string& arg : args) headless = headless || arg == "--headless";
    if (!headless) {
        std::fprintf(stderr, "veltrane: the windowed game is not built yet; try --help for the headless runner.\n");
        return 1;
    }
    std::string error;
    auto options = eng::parseRunnerOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->assetDirectory.empty()) options->assetDirectory = VELTRANE_DEFAULT_ASSETS;
    game::AppDelegate app;
    return eng::runHeadless(app, *options, std::cout);
}
