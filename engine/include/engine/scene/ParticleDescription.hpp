#pragma once
// What a particle effect looks like, as read from a "veltrane-particles 1" text file
// (format and ranges in docs/particles.md). Pure data: ParticleSimulation runs it.
//
// Units: seconds, degrees (0 = +x, counter-clockwise, y up), view units, colours 0..1.
// A "variance" v around a value x means each particle draws uniformly from [x - v, x + v].
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class ParticleBlend { Normal, Additive };

struct ParticleColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const ParticleColor&) const = default;
};

struct ParticleDescription {
    static constexpr double kForever = -1.0;

    double duration = kForever;   // seconds the emitter emits
    int maxParticles = 100;       // cap of live particles, 1..1000
    double emissionRate = 10.0;   // particles per second, resolution 0.001
    double life = 1.0;            // seconds
    double lifeVariance = 0.0;
    float angle = 90.0f;
    float angleVariance = 0.0f;
    float speed = 0.0f;           // view units per second
    float speedVariance = 0.0f;
    float gravityX = 0.0f;        // view units per second^2
    float gravityY = 0.0f;
    float positionVarianceX = 0.0f; // half extents of the spawn box around the emitter
    float positionVarianceY = 0.0f;
    float startSize = 10.0f;
    float startSizeVariance = 0.0f;
    float endSize = 10.0f;
    float endSizeVariance = 0.0f;
    ParticleColor startColor{};
    ParticleColor startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    ParticleColor endColor{};
    ParticleColor endColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    float startSpin = 0.0f;       // degrees
    float endSpin = 0.0f;
    ParticleBlend blend = ParticleBlend::Normal;

    bool operator==(const ParticleDescription&) const = default;
};

// Parses the text of a description file. Every key is optional; a missing end_size,
// end_color or end_spin takes the start value (the particle keeps it over its life).
// A description whose cap times its largest size squared (start or end size plus its
// variance) is past 10,000,000 square units is refused: it could not be drawn at 60
// frames a second.
// On any fault (header, unknown or repeated key, bad number, value out of range) returns
// nullopt and, if `error` is not null, sets it to "line N: message". Never throws; work
// is linear in the length of `text`, whatever bytes it holds. Logs nothing: the caller
// knows the file name and reports it.
std::optional<ParticleDescription> parseParticleDescription(std::string_view text, std::string* error);

} // namespace eng
