// The game's entry point: the headless runner, or the game itself.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.hpp"
#include "app/AssetLocation.hpp"
#include "app/Screens.hpp"
#include "engine/core/Options.hpp"
#include "engine/runner/HeadlessRunner.hpp"
#include "engine/sdl/Desktop.hpp"
#include "platform/jni/BridgeChoice.hpp"

#ifndef VELTRANE_DEFAULT_ASSETS
// A build that defines no path falls back to a relative one, which resolves against the working
// directory. It counts only when no pack lies beside the binary and --assets is not given.
#define VELTRANE_DEFAULT_ASSETS "assets"
#endif

namespace {

// As near to the start of the process as the program can see.
const auto kProcessStart = std::chrono::steady_clock::now();

// About 190 days of frames at 60 a second.
constexpr std::uint64_t kMaxFrames = 1000000000;

void printHelp()
{
    // The whole text is one printf format whose single conversion takes the version, so a literal
    // percent sign added here has to be doubled.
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
        "  --screens         print the screen classes, one a line (what --scene takes)\n"
        "The script language and the output are described in docs/runner.md.\n",
        VELTRANE_VERSION);
}

// Turns the arguments of windowed play into options. Nothing is printed here: on a refused
// argument the reader's message goes to *error and the result is empty, and main prints it and
// exits with 2. *error is left alone on success.
std::optional<eng::DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string* error)
{
    eng::DesktopOptions options;
    // Filled in before the arguments are read, so that a later --assets replaces it.
    options.assetDirectory = game::defaultAssetDirectory(VELTRANE_DEFAULT_ASSETS);
    options.processStart = kProcessStart;
    eng::OptionReader reader(args);
    while (reader.next()) {
        if (reader.is("--fullscreen")) {
            options.fullscreen = true;
        } else if (reader.is("--no-vsync")) {
            options.vsync = false;
        } else if (reader.is("--measure")) {
            options.measure = true;
        } else if (reader.is("--stretch")) {
            options.stretch = true;
        } else if (reader.is("--window")) {
            // The two pairs are the smallest and largest size accepted. Without a size, width and
            // height keep their defaults, and the check after the loop decides whether the run
            // goes on.
            if (auto size = reader.size({160, 120}, {16384, 16384}, "--window takes WxH, for example 1024x768")) {
                options.width = size->width;
                options.height = size->height;
            }
        } else if (reader.is("--renderer")) {
            if (auto value = reader.choice({"software", "accelerated"}, "--renderer takes software or accelerated")) {
                // choice was given just these two words, so a value other than software means
                // accelerated.
                options.renderer = *value == "software" ? eng::RendererChoice::Software : eng::RendererChoice::Accelerated;
            }
        } else if (reader.is("--frames")) {
            // 0 runs until the window closes, as no --frames does.
            if (auto frames = reader.number(0, kMaxFrames, "--frames takes a whole number from 0 to 1000000000")) {
                // kMaxFrames is below 2147483647, so the cast keeps the value even where long has
                // 32 bits.
                options.frameLimit = static_cast<long>(*frames);
            }
        } else if (!eng::readRunPlace(reader, {options.settingsPath, options.assetDirectory, options.scene})) {
            // Reached when neither a branch above nor readRunPlace, which handles the options
            // shared with the runner, took the argument.
            reader.refuseUnknown();
        }
    }
    if (reader.refused()) {
        *error = reader.error();
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // These three are looked for in all the arguments before anything is parsed, so they work
    // beside a bad option: "--frames x --help" prints the help and exits with 0. When several are
    // given, the first one wins.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        }
        if (arg == "--version") {
            std::printf("veltrane %s\n", VELTRANE_VERSION);
            return 0;
        }
        if (arg == "--screens") {
            // A string_view need not end in a null character, so its length is passed to printf
            // explicitly.
            for (std::string_view name : game::screenNames()) std::printf("%.*s\n", int(name.size()), name.data());
            return 0;
        }
    }
    platform::BridgeOptions bridge;
    // Runs on the shared argument list before the mode is chosen, because the bridge options are
    // valid in both modes. parseDesktopOptions has no branch of its own for them.
    if (std::string error; !platform::takeBridgeOptions(args, &bridge, &error)) {
        std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
        return 2;
    }
    bool headless = false;
    // The flag may stand anywhere in the list. It stays in args, so parseRunnerOptions sees it
    // too.
    for (const std::string& arg : args) headless = headless || arg == "--headless";
    // Made before either mode starts, since its constructor installs the screen table, and it
    // lives until the run returns.
    game::AppDelegate app;
    if (!headless) {
        std::string error;
        auto options = parseDesktopOptions(args, &error);
        if (!options) {
            std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
            return 2;
        }
        // The default path is worked out only when no settings file was named.
        if (options->settingsPath.empty()) options->settingsPath = game::defaultSettingsPath();
        // Started only once the options are accepted, so a mistyped argument ends the program
        // before a Java VM could be brought up.
        platform::startBridge(bridge);
        return eng::runDesktop(app, *options);
    }
    std::string error;
    auto options = eng::parseRunnerOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "veltrane: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->settingsPath.empty()) options->settingsPath = game::defaultSettingsPath();
    platform::startBridge(bridge);
    // Here the pack is looked up after parsing, and only if --assets left the directory empty; the
    // windowed mode sets its default first and lets the option replace it.
    if (options->assetDirectory.empty()) options->assetDirectory = game::defaultAssetDirectory(VELTRANE_DEFAULT_ASSETS);
    // The run's lines go to standard output, while the usage errors above go to standard error, so
    // a reader of the output gets no stray text.
    return eng::runHeadless(app, *options, std::cout, &eng::saveScreenshot);
}
