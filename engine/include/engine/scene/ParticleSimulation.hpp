#pragma once
// Runs a ParticleDescription: emits, moves, ages and retires particles. No drawing and no
// scene graph; a node owns one of these and draws particles() each frame.
//
// Particles live in the parent's space: each advance() spawns its new particles around
// the emitter position passed to that call, and particles already alive keep their own
// motion when the emitter moves.
//
// Deterministic: the result depends only on the description, the seed and the sequence
// of advance() calls (its own PRNG, no std:: distributions, which differ between
// standard libraries).
#include "engine/core/Time.hpp"
#include "engine/scene/ParticleDescription.hpp"

#include <cstdint>
#include <vector>

namespace eng {

struct Particle {
    float x, y;            // view units, parent's space
    float vx, vy;          // units per second
    float size, sizeDelta; // size and its change per second
    float rotation, spinDelta; // degrees and degrees per second
    float r, g, b, a;      // 0..1
    float dr, dg, db, da;  // change per second
    Ticks age, life;       // alive while age < life

    bool operator==(const Particle&) const = default;
};

class ParticleSimulation {
public:
    // Copies the description. Nothing is emitted until the first advance().
    ParticleSimulation(const ParticleDescription& description, std::uint64_t seed);

    // Moves time on by `dt` ticks (zero or negative does nothing): ages and moves the live
    // particles, retires the dead ones, then emits what the rate owes for the emitting
    // part of `dt`, at (emitterX, emitterY), up to max_particles alive.
    void advance(Ticks dt, float emitterX, float emitterY);

    // Ends emission now; live particles run out their lives. Emission does not restart.
    void stopEmitting() { m_stopped = true; }

    bool isEmitting() const;
    // Emitting, or particles still alive. False means the effect is over for good.
    bool isActive() const { return isEmitting() || !m_particles.empty(); }

    // Oldest first; the order is stable while particles die.
    const std::vector<Particle>& particles() const { return m_particles; }
    const ParticleDescription& description() const { return m_description; }

private:
    Ticks emittingPart(Ticks dt);
    Ticks owedParticles(Ticks emittingDt);
    void step(Particle& particle, Ticks dt) const;
    void spawn(float emitterX, float emitterY);
    float nextSigned(); // uniform in [-1, 1)

    ParticleDescription m_description;
    std::vector<Particle> m_particles;
    std::uint64_t m_random;
    Ticks m_duration;       // emitting ticks, or -1 for forever
    Ticks m_emitted = 0;    // emitting ticks elapsed, up to m_duration
    Ticks m_ratePerKilo;    // particles per 1000 seconds
    Ticks m_accumulator = 0; // owed particle fraction, in units of 1 / (1000 * kTicksPerSecond)
    bool m_stopped = false;
};

} // namespace eng
