#pragma once
// Play-throughs written as runner scripts (docs/runner.md): each is played once
// in-process, step by step, with every screen checked on the way, and only then
// handed out, so the script is known to do what it says.
//
// - "case-N": a later run with cases up to N open; from the main screen into case N
//   (police for odd cases, FBI for even), a wrong touch, a hint, pause and resume,
//   the ten finds, the case solved screen, Home, and out through the exit
//   confirmation. Start it on the settings text that comes with it.
// - "all-cases": a first run on an empty store through all five cases, each solved,
//   led on by Next, and out through the exit confirmation.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.hpp"

namespace randomplayer {

struct PlayScript {
    std::string name;     // "case-1" ... "case-5", "all-cases"
    std::string settings; // the settings file to start from; empty: none (a first run)
    std::string script;
};

// Null and *error set when a play-through does not reach where it should.
std::optional<std::vector<PlayScript>> makePlayScripts(const std::string& assetDirectory, std::string* error);

// Writes each as NAME.txt (and NAME.settings.txt when it has one) into a directory.
bool writePlayScripts(const std::vector<PlayScript>& scripts, const std::string& directory, std::string* error);

} // namespace randomplayer
