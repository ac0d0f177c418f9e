#pragma once
// The seeded random player: plays the real game in-process through the headless
// session, input by input, and checks the invariants (Invariants.hpp) after every
// one. Where the exit confirmation ends the process it starts a new one on the same
// settings file, as a device would. One seed always plays the same game.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Types.hpp"
#include "tools/randomplayer/Invariants.hpp"

namespace randomplayer {

struct PlayerOptions {
    std::uint64_t seed = 1;
    long events = 100000;      // inputs: a touch's begin, move or end, a wait, background, foreground, back
    std::string settingsPath;  // empty: a fresh file in a temp directory
    std::string assetDirectory;
    eng::Size size{1024, 768};
    bool secondFinger = true;  // also touches with a second finger (cannot be recorded)
    long fileCheckEvery = 500; // inputs between two read-backs of the settings file
    std::string recordPrefix;  // non-empty: each session's inputs go to PREFIX-N.txt
};

struct PlayReport {
    bool ok = true;
    long failedAt = 0;        // the input after which an invariant broke (1-based)
    std::string failure;
    std::deque<std::string> lastLines; // the runner's last output lines before the failure
    PlayStats stats;
    double seconds = 0;
};

PlayReport play(const PlayerOptions& options);

// A few lines for people: events, screens reached, cases solved, restarts...
std::string summary(const PlayerOptions& options, const PlayReport& report);

} // namespace randomplayer
