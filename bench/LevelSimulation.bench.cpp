// How fast the headless backend simulates the game: a whole 60-second level (3600
// frames with its clock, its timers and its actions), untouched and with all ten
// objects found along the way.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

#include "app/AppDelegate.hpp"
#include "engine/core/Engine.hpp"
#include "engine/runner/HeadlessRunner.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"

namespace {

// Output that goes nowhere: the benchmark measures the game, not the printing.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

eng::RunnerOptions options(const char* scene)
{
    eng::RunnerOptions o;
    o.scene = scene;
    o.assetDirectory = VELTRANE_TEST_ASSETS;
    o.settingsPath = (std::filesystem::temp_directory_path() / "veltrane-bench-settings.txt").string();
    o.keepProcessOnExit = true;
    return o;
}

// Taps the middle of the part of an object's box that lies in the play area.
void tapObject(eng::HeadlessSession& session, const level::Phase& phase, int k)
{
    const eng::Rect box = phase.search().Finding_Obj_sp(k)->worldBox();
    const float y0 = std::max(box.y0, 136.0f * phase.Scale_Y);
    const float y1 = std::min(box.y1, 624.0f * phase.Scale_Y);
    const float x0 = std::max(box.x0, 1.0f);
    const float x1 = std::min(box.x1, 1023.0f * phase.Scale_X);
    session.tap({(x0 + x1) / 2, (y0 + y1) / 2});
}

// A fresh start-up straight into case 1, outside the timing.
bool startCaseOne(std::unique_ptr<eng::HeadlessSession>& session, game::AppDelegate& app, std::ostream& out,
                  benchmark::State& state)
{
    session.reset();
    resetGlobals();
    session = std::make_unique<eng::HeadlessSession>(app, options("Phase_1"), out);
    if (session->start()) return true;
    state.SkipWithError("no Phase_1 screen");
    return false;
}

void BM_LevelMinuteUntouched(benchmark::State& state)
{
    NullBuffer buffer;
    std::ostream out(&buffer);
    game::AppDelegate app;
    std::unique_ptr<eng::HeadlessSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        if (!startCaseOne(session, app, out, state)) break;
        state.ResumeTiming();
        session->frames(3600);
    }
    session.reset();
    state.counters["frames/s"] = benchmark::Counter(3600.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelMinuteUntouched)->Unit(benchmark::kMillisecond);

void BM_LevelMinuteSolved(benchmark::State& state)
{
    NullBuffer buffer;
    std::ostream out(&buffer);
    game::AppDelegate app;
    std::unique_ptr<eng::HeadlessSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        if (!startCaseOne(session, app, out, state)) break;
        auto* phase = dynamic_cast<level::Phase*>(session->engine().director().runningScene()->screen());
        state.ResumeTiming();
        // One find every three seconds, then the clock runs out the minute.
        for (int k = 1; k <= 10; ++k) {
            tapObject(*session, *phase, k);
            session->frames(180);
        }
        session->frames(1800);
    }
    session.reset();
}
BENCHMARK(BM_LevelMinuteSolved)->Unit(benchmark::kMillisecond);

} // namespace
