#pragma once
// Running the real binary (headless on a script, or with any options), for tests that
// compare its whole output.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "GameHarness.hpp"
#include "TestFiles.hpp"

namespace test {

struct Outcome {
    int status = -1; // the exit status; -1 when the process did not exit by itself
    std::string out, err;
};

// The binary with `arguments` appended as they are, its output kept in `dir`; `prefix`
// goes before the command (environment settings).
inline Outcome runBinary(const TempDir& dir, const std::string& arguments, const std::string& prefix = "")
{
    const std::string command = prefix + " '" + VELTRANE_BINARY + "'" + arguments + " > '" + dir.file("out.txt") +
                                "' 2> '" + dir.file("err.txt") + "'";
    const int raw = std::system(command.c_str());
    Outcome run;
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = slurp(dir.file("out.txt"));
    run.err = slurp(dir.file("err.txt"));
    return run;
}

// `veltrane --headless` on a script with a settings file, its output kept in `dir`;
// `extra` is appended to the options as it is, `prefix` goes before the command
// (environment settings).
inline Outcome runHeadless(const TempDir& dir, const std::string& script, const std::string& settings,
                           const std::string& extra = "", const std::string& prefix = "")
{
    return runBinary(dir,
                     " --headless --script '" + script + "' --settings '" + settings + "' --assets '" +
                         VELTRANE_TEST_ASSETS + "'" + extra,
                     prefix);
}

} // namespace test
