// Particle descriptions: any text is either refused with "line N: ..." or gives a
// description whose every value lies in the range docs/particles.md gives; and a
// description that parses runs without a fault.
#include "FuzzFiles.hpp"

#include "engine/scene/ParticleDescription.hpp"
#include "engine/scene/ParticleSimulation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using eng::ParticleColor;
using eng::ParticleDescription;

// Both ends of the range are allowed. The name doubles as the message, so a failure prints the
// documented range and the value that broke it.
void checkRange(double v, double min, double max, const char* name)
{
    fuzz::check(std::isfinite(v) && v >= min && v <= max, name, std::to_string(v));
}

void checkColor(const ParticleColor& c, const char* name)
{
    for (const float channel : {c.r, c.g, c.b, c.a}) checkRange(channel, 0, 1, name);
}

// The table of docs/particles.md, one line per key.
void checkDocumentedRanges(const ParticleDescription& d)
{
    // Forever is a marker outside the normal range, so checkRange cannot be used for this key.
    fuzz::check(d.duration == ParticleDescription::kForever || (d.duration >= 0.001 && d.duration <= 86400),
        "duration is -1 or 0.001..86400", std::to_string(d.duration));
    checkRange(d.maxParticles, 1, 1000, "max_particles 1..1000");
    // The sums are made in double, so float rounding cannot bring a size just over the limit back
    // under it.
    const double largest = std::max(double(d.startSize) + d.startSizeVariance, double(d.endSize) + d.endSizeVariance);
    // A limit on the keys taken together: 1000 particles of size 100 reach exactly 10000000, while
    // 1000 of size 101 come to 10201000 and must be refused, though each key is within its own
    // range.
    checkRange(d.maxParticles * largest * largest, 0, 10'000'000, "max_particles x largest size squared <= 10000000");
    checkRange(d.emissionRate, 0, 1000, "emission_rate 0..1000");
    checkRange(d.life, 0.001, 60, "life 0.001..60");
    // The variance may be larger than the life itself: 0.001 with a variance of 60 is allowed
    // here. That the lives drawn from such a pair stay above zero is checked in checkRuns.
    checkRange(d.lifeVariance, 0, 60, "life_variance 0..60");
    checkRange(d.angle, -360, 360, "angle -360..360");
    checkRange(d.angleVariance, 0, 360, "angle_variance 0..360");
    checkRange(d.speed, 0, 100000, "speed 0..100000");
    checkRange(d.speedVariance, 0, 100000, "speed_variance 0..100000");
    checkRange(d.gravityX, -100000, 100000, "gravity x -100000..100000");
    checkRange(d.gravityY, -100000, 100000, "gravity y -100000..100000");
    checkRange(d.positionVarianceX, 0, 100000, "position_variance x 0..100000");
    checkRange(d.positionVarianceY, 0, 100000, "position_variance y 0..100000");
    checkRange(d.startSize, 0, 1024, "start_size 0..1024");
    checkRange(d.startSizeVariance, 0, 1024, "start_size_variance 0..1024");
    checkRange(d.endSize, 0, 1024, "end_size 0..1024");
    checkRange(d.endSizeVariance, 0, 1024, "end_size_variance 0..1024");
    checkColor(d.startColor, "start_color 0..1");
    checkColor(d.startColorVariance, "start_color_variance 0..1");
    checkColor(d.endColor, "end_color 0..1");
    checkColor(d.endColorVariance, "end_color_variance 0..1");
    checkRange(d.startSpin, -36000, 36000, "start_spin -36000..36000");
    checkRange(d.endSpin, -36000, 36000, "end_spin -36000..36000");
    // Catches an enum value that is neither of the two named ones.
    fuzz::check(d.blend == eng::ParticleBlend::Normal || d.blend == eng::ParticleBlend::Additive, "blend is normal or additive");
}

// A frame, then ten seconds at once: the emitter at its fullest, and the longest
// step the game could take after a stall.
void checkRuns(const ParticleDescription& d)
{
    eng::ParticleSimulation simulation(d, 1);
    // One simulation takes both steps, so the long step starts from whatever the short one left
    // alive.
    for (const eng::Ticks dt : {eng::kTicksPerSecond / 60, 10 * eng::kTicksPerSecond}) {
        simulation.advance(dt, 100.0f, -100.0f);
        const auto& particles = simulation.particles();
        // At the highest emission rate, 1000 a second, ten seconds call for 10000 particles, ten
        // times the largest max_particles. The limit has to hold at the end of each step.
        fuzz::check(particles.size() <= static_cast<std::size_t>(d.maxParticles), "live particles stay within max_particles",
            std::to_string(particles.size()));
        for (const eng::Particle& p : particles) {
            for (const float v : {p.x, p.y, p.vx, p.vy, p.size, p.sizeDelta, p.rotation, p.spinDelta, p.r, p.g, p.b, p.a, p.dr,
                     p.dg, p.db, p.da}) {
                // Only finiteness is asked for, because the documented ranges bind the description
                // and not the values computed from it.
                fuzz::check(std::isfinite(v), "particle values stay finite");
            }
            // An age equal to the life already fails, so expired particles must be out of the list
            // by the time advance() returns.
            fuzz::check(p.life > 0 && p.age >= 0 && p.age < p.life, "a live particle is younger than its life");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<ParticleDescription> description = eng::parseParticleDescription(text, &error);
    // Compares the optionals whole: both calls must refuse, or both must give equal descriptions.
    fuzz::check(description == eng::parseParticleDescription(text, nullptr), "the error pointer does not change the result");
    if (!description) {
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        fuzz::check(fuzz::namesALine(error, lines), "a refusal names a line of the text", error);
        return 0;
    }
    // The ranges come before the run, so an out-of-range value is reported under its own key and
    // not as a fault of the simulation.
    checkDocumentedRanges(*description);
    checkRuns(*description);
    return 0;
}
