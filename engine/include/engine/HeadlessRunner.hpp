#pragma once
// The headless runner: starts a game exactly as a device would and plays a script
// against it, printing one JSON object per line for everything that happens.
// The output format is documented in docs/runner.md.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.hpp"

namespace eng {

class Application;

struct RunnerOptions {
    std::string scriptPath;
    Size size{1024, 768};
    std::string settingsPath; // empty: the default location
    std::string assetDirectory;
    std::uint64_t seed = 1;
    std::string scene; // start at this screen class after the start-up
};

// Parses "--script FILE --size WxH --settings FILE --assets DIR --seed N --scene NAME".
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error);

// Runs the script; returns the process exit status (2 for a bad script).
int runHeadless(Application& app, const RunnerOptions& options, std::ostream& out);

} // namespace eng
