#include "engine/scene/ParticleSimulation.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr int kMaxParticlesLimit = 10000;
constexpr double kMaxRate = 100000.0;
constexpr double kMaxSeconds = 1.0e7; // keeps tick conversions far from int64 overflow
// The emission accumulator counts in 1/1000 of a particle per second per tick, so any rate
// given to three decimals is exact: 60/s over 60 frames of 1000 ticks owes exactly 60.
constexpr Ticks kRateScale = 1000;
constexpr Ticks kParticleUnit = kRateScale * kTicksPerSecond;
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Ticks secondsToTicks(double seconds) { return toTicks(std::min(seconds, kMaxSeconds)); }

} // namespace

ParticleSimulation::ParticleSimulation(const ParticleDescription& description, std::uint64_t seed)
    : m_description(description)
    , m_random(seed)
{
    // A parsed description is already in range; these clamps only keep a hand-built one
    // from reaching an integer conversion with a value it cannot hold.
    m_description.maxParticles = std::clamp(m_description.maxParticles, 1, kMaxParticlesLimit);
    m_duration = m_description.duration < 0.0 ? -1 : secondsToTicks(m_description.duration);
    const double rate = m_description.emissionRate;
    m_ratePerKilo = rate > 0.0 ? std::llround(std::min(rate, kMaxRate) * static_cast<double>(kRateScale)) : 0;
    m_particles.reserve(static_cast<std::size_t>(m_description.maxParticles));
}

bool ParticleSimulation::isEmitting() const
{
    return !m_stopped && (m_duration < 0 || m_emitted < m_duration);
}

void ParticleSimulation::advance(Ticks dt, float emitterX, float emitterY)
{
    if (dt <= 0) return;

    std::size_t kept = 0;
    for (Particle& particle : m_particles) {
        if (dt >= particle.life - particle.age) continue; // written so that a huge dt cannot overflow
        step(particle, dt);
        m_particles[kept++] = particle;
    }
    m_particles.resize(kept);

    const Ticks owed = owedParticles(emittingPart(dt));
    const Ticks room = m_description.maxParticles - static_cast<Ticks>(m_particles.size());
    for (Ticks i = 0, n = std::min(owed, room); i < n; ++i) spawn(emitterX, emitterY);
}

// The part of `dt` during which the emitter is on.
Ticks ParticleSimulation::emittingPart(Ticks dt)
{
    if (m_stopped) return 0;
    if (m_duration < 0) return dt;
    const Ticks part = std::min(dt, m_duration - m_emitted);
    m_emitted += part;
    return part;
}

// Particles that `dt` emitting ticks add to the accumulator; the remainder carries over.
// Particles owed beyond the cap are dropped, not queued.
Ticks ParticleSimulation::owedParticles(Ticks dt)
{
    if (dt <= 0 || m_ratePerKilo == 0) return 0;
    // Split so that no product overflows: whole blocks of kParticleUnit ticks owe exactly
    // m_ratePerKilo particles each, and the rest goes through the accumulator.
    const Ticks blocks = dt / kParticleUnit;
    const Ticks sum = m_accumulator + (dt % kParticleUnit) * m_ratePerKilo;
    m_accumulator = sum % kParticleUnit;
    return sum / kParticleUnit + std::min<Ticks>(blocks, kMaxParticlesLimit) * m_ratePerKilo;
}

void ParticleSimulation::step(Particle& p, Ticks dt) const
{
    const auto t = static_cast<float>(toSeconds(dt));
    // Averaging old and new velocity is exact for constant gravity, so the path does not
    // depend on the frame rate.
    const float vx = p.vx + m_description.gravityX * t;
    const float vy = p.vy + m_description.gravityY * t;
    p.x += (p.vx + vx) * 0.5f * t;
    p.y += (p.vy + vy) * 0.5f * t;
    p.vx = vx;
    p.vy = vy;
    p.size = std::max(0.0f, p.size + p.sizeDelta * t);
    p.rotation += p.spinDelta * t;
    p.r = clamp01(p.r + p.dr * t);
    p.g = clamp01(p.g + p.dg * t);
    p.b = clamp01(p.b + p.db * t);
    p.a = clamp01(p.a + p.da * t);
    p.age += dt;
}

void ParticleSimulation::spawn(float emitterX, float emitterY)
{
    const ParticleDescription& d = m_description;
    Particle p{};
    // Every spawn draws the same random numbers in the same order, variance or not, so a
    // change to one value does not reshuffle the others.
    p.x = emitterX + d.positionVarianceX * nextSigned();
    p.y = emitterY + d.positionVarianceY * nextSigned();
    const float angle = (d.angle + d.angleVariance * nextSigned()) * kRadiansPerDegree;
    const float speed = std::max(0.0f, d.speed + d.speedVariance * nextSigned());
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;

    const double lifeSeconds = d.life + d.lifeVariance * static_cast<double>(nextSigned());
    p.life = std::max<Ticks>(1, secondsToTicks(lifeSeconds));
    const auto perSecond = static_cast<float>(1.0 / toSeconds(p.life));

    p.size = std::max(0.0f, d.startSize + d.startSizeVariance * nextSigned());
    const float endSize = std::max(0.0f, d.endSize + d.endSizeVariance * nextSigned());
    p.sizeDelta = (endSize - p.size) * perSecond;
    p.rotation = d.startSpin;
    p.spinDelta = (d.endSpin - d.startSpin) * perSecond;

    const auto channel = [this](float value, float variance) { return clamp01(value + variance * nextSigned()); };
    p.r = channel(d.startColor.r, d.startColorVariance.r);
    p.g = channel(d.startColor.g, d.startColorVariance.g);
    p.b = channel(d.startColor.b, d.startColorVariance.b);
    p.a = channel(d.startColor.a, d.startColorVariance.a);
    p.dr = (channel(d.endColor.r, d.endColorVariance.r) - p.r) * perSecond;
    p.dg = (channel(d.endColor.g, d.endColorVariance.g) - p.g) * perSecond;
    p.db = (channel(d.endColor.b, d.endColorVariance.b) - p.b) * perSecond;
    p.da = (channel(d.endColor.a, d.endColorVariance.a) - p.a) * perSecond;
    m_particles.push_back(p);
}

// splitmix64: tiny, fast, and the same on every platform.
float ParticleSimulation::nextSigned()
{
    m_random += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_random;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fill a float mantissa exactly.
    return static_cast<float>(z >> 40) * (1.0f / 8388608.0f) - 1.0f;
}

} // namespace eng
