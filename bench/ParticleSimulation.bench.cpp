/*
 * Measures one advance of a particle system that is already full, so that the timing covers a
 * steady load and not the build-up.
 */
#include "engine/scene/ParticleSimulation.hpp"

#include <benchmark/benchmark.h>

namespace {

// One frame of a system held at its 120-particle cap (twice the rate the cap can hold).
void advanceFullSystem(benchmark::State& state)
{
    eng::ParticleDescription d;
    d.maxParticles = 120;
    // At a mean life of 1.2 seconds, 120 particles can be sustained by 100 births a second; 200
    // keeps the cap pressed.
    d.emissionRate = 200;
    d.life = 1.2;
    d.lifeVariance = 0.3;
    d.angleVariance = 180;
    d.speed = 80;
    d.speedVariance = 30;
    d.gravityY = -40;
    d.positionVarianceX = 10;
    d.positionVarianceY = 6;
    d.startSize = 18;
    d.endSize = 4;
    d.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    d.endColor = {1.0f, 0.5f, 0.0f, 0.0f};
    d.endSpin = 180;
    eng::ParticleSimulation sim(d, 42);
    // Fills the system before the timed loop begins.
    for (int frame = 0; frame < 180; ++frame) sim.advance(1000, 0.0f, 0.0f);

    float x = 0.0f;
    for (auto _ : state) {
        sim.advance(1000, x, 0.0f);
        x += 0.5f;
        // Keeps the compiler from dropping work whose result is otherwise unread.
        benchmark::DoNotOptimize(sim.particles().data());
    }
    // Reported so that a run can be checked against the cap of 120.
    state.counters["particles"] = static_cast<double>(sim.particles().size());
}
BENCHMARK(advanceFullSystem);

} // namespace
