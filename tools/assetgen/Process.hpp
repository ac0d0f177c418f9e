#pragma once
// Runs the outside tools of the pack (rsvg-convert, lame) as child processes,
// several at a time, without a shell.
#include <string>
#include <vector>

namespace assetgen {

// Full path of an executable found on PATH, or empty.
std::string findProgram(const std::string& name);

struct Job {
    std::vector<std::string> argv; // argv[0] is a full path
    std::string what;              // names the job in a failure message
};

// Runs every job, at most `parallel` at once, and waits for all of them. Returns
// an empty string when all exited with status 0, else one line naming the first
// job that failed (the rest still run to the end, so no child is left behind).
std::string runJobs(const std::vector<Job>& jobs, int parallel);

} // namespace assetgen
