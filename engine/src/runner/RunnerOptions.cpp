/*
 * Turns the headless runner's arguments into RunnerOptions. Options not handled here are offered
 * to readRunPlace, which can fill the settings path, asset directory and scene; what it does not
 * take either is refused. The reader keeps the refusal, so the outcome is decided once, after the
 * loop.
 */
#include <limits>

#include "engine/core/Options.hpp"
#include "engine/runner/HeadlessRunner.hpp"

namespace eng {

std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error)
{
    RunnerOptions options;
    OptionReader reader(args);
    while (reader.next()) {
        if (reader.is("--headless")) continue;
        if (reader.is("--script")) {
            if (auto value = reader.text()) options.scriptPath = *value;
        } else if (reader.is("--size")) {
            if (auto size = reader.size({16, 16}, {16384, 16384}, "--size takes WxH, each 16 to 16384, for example 1024x768")) {
                options.size = {static_cast<float>(size->width), static_cast<float>(size->height)};
            }
        } else if (reader.is("--seed")) {
            if (auto seed = reader.number(0, std::numeric_limits<std::uint64_t>::max(), "--seed takes a whole number")) {
                options.seed = *seed;
            }
        } else if (!readRunPlace(reader, {options.settingsPath, options.assetDirectory, options.scene})) {
            reader.refuseUnknown();
        }
    }
    // Asked only when nothing was refused before, so the message about a bad option is not
    // replaced by this one.
    if (!reader.refused() && options.scriptPath.empty()) reader.refuse("--headless needs --script FILE");
    if (reader.refused()) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    return options;
}

} // namespace eng
