#pragma once
// Killed at any instant: the real game binary plays a script that writes progress
// and is killed with SIGKILL at random instants, again and again on one settings
// file (each start a restart of the game). After every kill a new store reads the
// file back as the next start would, and it must hold exactly what the child had
// said it wrote (a settings write event is printed once the write is durable), or
// that plus the one write it had no time to report.
#include <cstdint>
#include <string>

namespace randomplayer {

struct KillOptions {
    std::string binary;    // veltrane
    std::string script;    // a runner script that writes progress
    std::string assets;    // empty: the binary's default
    std::string directory; // where the settings file lives (made empty first)
    int kills = 100;
    double budgetSeconds = 0; // > 0: stop early when this much time has gone
    std::uint64_t seed = 1;
};

struct KillReport {
    bool ok = true;
    std::string failure;
    int kills = 0;          // runs killed and checked
    int killedBeforeStart = 0; // killed before the first write was reported
    int tempLeft = 0;       // kills that left a half-done "<file>.tmp" behind
    long writesChecked = 0; // reported writes found in the file after the kills
    int completedRuns = 0;  // the reference runs, not killed
    double runSeconds = 0;  // wall time of one complete run
    double seconds = 0;
};

KillReport killAtRandomInstants(const KillOptions& options);

} // namespace randomplayer
