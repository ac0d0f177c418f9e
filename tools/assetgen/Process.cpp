/*
 * Finds programs on the search path and runs a list of commands as child processes, with a limit
 * on how many run together. runJobs fills the free slots, waits for one child to end, and fills
 * again until both the list and the table of running children are empty. A failure is remembered
 * but does not stop later jobs from starting.
 */
#include "Process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace assetgen {

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so that a trailing colon still yields its empty last entry, which stands for
    // the current directory. With "/bin:" the second pass has start 5, equal to the size, and
    // tries "./" plus the name.
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos) colon = dirs.size();
        std::string dir = dirs.substr(start, colon - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = colon + 1;
    }
    return {};
}

namespace {

pid_t spawn(const Job& job, std::string& error) {
    std::vector<char*> argv;
    // The pointers borrow the strings in job.argv, which must stay unchanged until posix_spawn
    // returns.
    for (const std::string& arg : job.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, so rc goes to
    // strerror.
    int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        error = job.what + ": cannot start " + job.argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

} // namespace

std::string runJobs(const std::vector<Job>& jobs, int parallel) {
    if (parallel < 1) parallel = 1;
    std::string firstError;
    std::map<pid_t, size_t> running;
    size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && int(running.size()) < parallel) {
            std::string error;
            pid_t pid = spawn(jobs[next], error);
            if (pid < 0 && firstError.empty()) firstError = error;
            // Only a started child takes a slot; after a failed start the inner loop moves
            // straight on to the next job.
            if (pid > 0) running.emplace(pid, next);
            ++next;
        }
        // This happens only when the last starts failed and nothing is left to wait for; the outer
        // test then ends the loop.
        if (running.empty()) continue;
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            if (firstError.empty()) firstError = std::string("waiting for a child: ") + std::strerror(errno);
            break;
        }
        auto it = running.find(done);
        if (it == running.end()) continue;
        const Job& job = jobs[it->second];
        running.erase(it);
        // The first failure is the first one noticed, in order of finishing, not of place in the
        // list.
        if (firstError.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            firstError = job.what + ": " + job.argv[0] +
                         (WIFEXITED(status) ? " exited with status " + std::to_string(WEXITSTATUS(status))
                                            : " was killed by signal " + std::to_string(WTERMSIG(status)));
        }
    }
    return firstError;
}

} // namespace assetgen
