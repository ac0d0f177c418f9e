// veltrane_bare_run: the baseline for the runner's start-up. A plain C++ program (the
// standard library only, nothing of the game or its engine) that does barely what a
// small runner script asks: reads the script, and for each `wait SECONDS` simulates
// a level's one-minute clock at 60 steps a second in whole ticks, printing a JSON line
// each time the clock's second changes and one at the end.
//   veltrane_bare_run SCRIPT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrane_bare_run SCRIPT\n");
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "veltrane_bare_run: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr long kTicksPerSecond = 60000, kTicksPerStep = kTicksPerSecond / 60;
    long ticks = 0, clock = 60;
    std::cout << "{\"t\":0,\"kind\":\"scene\",\"op\":\"run\",\"scene\":\"Level\"}\n";
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string command;
        double seconds = 0;
        if (!(words >> command) || command != "wait" || !(words >> seconds) || seconds < 0) continue;
        for (long steps = static_cast<long>(seconds * 60 + 0.5); steps > 0; --steps) {
            ticks += kTicksPerStep;
            const long left = 60 - ticks / kTicksPerSecond;
            if (left != clock && left >= 0) {
                clock = left;
                std::cout << "{\"t\":" << double(ticks) / kTicksPerSecond << ",\"kind\":\"clock\",\"left\":" << clock
                          << "}\n";
            }
        }
    }
    std::cout << "{\"t\":" << double(ticks) / kTicksPerSecond << ",\"kind\":\"end\"}\n";
    return 0;
}
