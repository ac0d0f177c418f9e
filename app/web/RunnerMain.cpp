// The headless runner built to WebAssembly, run under Node: the same options and the
// same output as `veltrane --headless`, on the real file system.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppDelegate.hpp"
#include "engine/HeadlessRunner.hpp"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = eng::parseRunnerOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "veltrane: %s (see docs/runner.md)\n", error.c_str());
        return 2;
    }
    if (options->assetDirectory.empty()) {
        std::fprintf(stderr, "veltrane: the web runner needs --assets DIR (the pack built natively)\n");
        return 2;
    }
    game::AppDelegate app;
    return eng::runHeadless(app, *options, std::cout);
}
