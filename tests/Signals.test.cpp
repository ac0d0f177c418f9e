// The desktop game ends on a closed terminal (SIGHUP) as on SIGTERM or a closed
// window: the store flushed, exit status 0. On SDL's offscreen video driver.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameHarness.hpp"
#include "TestFiles.hpp"

namespace {

using test::slurp;

TEST(Signals, HangUpEndsTheWindowAsTerminateDoes)
{
    for (const char* signal : {"HUP", "TERM"}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        const std::string settings = dir.file("settings.txt");
        // Started, given time for its first frame, then signalled; the shell reports how it ended.
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(VELTRANE_BINARY) +
                                    "' --settings '" + settings + "' --assets '" + VELTRANE_TEST_ASSETS +
                                    "' 2>'" + dir.file("err.txt") + "' & pid=$!; for i in $(seq 100); do [ -s '" +
                                    settings + "' ] && break; sleep 0.05; done; sleep 0.5; kill -" + signal +
                                    " $pid; wait $pid; echo $? > '" + dir.file("status.txt") + "'";
        std::ofstream(dir.file("run.sh")) << command << "\n";
        ASSERT_EQ(std::system(("bash '" + dir.file("run.sh") + "'").c_str()), 0);
        EXPECT_EQ(slurp(dir.file("status.txt")), "0\n") << slurp(dir.file("err.txt"));
        const std::string saved = slurp(settings);
        EXPECT_NE(saved.find("bool isRunMoreThanOnce true\n"), std::string::npos) << saved;
        EXPECT_EQ(saved.substr(saved.size() - 4), "end\n");
    }
}

} // namespace
