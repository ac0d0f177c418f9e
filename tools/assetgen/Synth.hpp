#pragma once
// A small deterministic synthesiser for the pack's sounds: a stereo sample buffer,
// a few voices (bells, plucked strings, pads, noise hits) and a reverb. Every
// random number comes from a fixed-seed generator, so a build always makes the
// same samples.
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// xorshift32; deterministic on every platform (no standard-library distributions).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float next();

private:
    std::uint32_t m_state;
};

// Interleaved stereo, samples in [-1, 1] once normalised.
struct Track {
    std::vector<float> left, right;
    explicit Track(double seconds);
    int frames() const { return int(left.size()); }
    // Adds a mono signal starting at `start` seconds; pan -1 (left) .. 1 (right).
    void mix(const std::vector<float>& mono, double start, float gain, float pan);
    // Scales so that the loudest sample has this magnitude.
    void normalise(float peak);
    float peak() const;
};

double noteHz(int midi);

// Voices: each returns a mono signal of the given length in seconds.

// Struck metal: inharmonic partials, each decaying on its own.
struct BellVoice {
    double hz = 880;
    double seconds = 1.0;
    double decay = 0.5;      // seconds for the fundamental to fall by 1/e
    double brightness = 0.6; // weight of the upper partials
    double tremoloHz = 0;    // vibraphone motor; 0 for none
};
std::vector<float> bell(const BellVoice& voice);

// Plucked string (Karplus-Strong), for the double bass.
struct PluckVoice {
    double hz = 110;
    double seconds = 1.5;
    double damping = 0.996; // loop gain per period, lower is shorter
    double tone = 0.5;      // 0 dark .. 1 bright
    std::uint32_t seed = 1;
};
std::vector<float> pluck(const PluckVoice& voice);

// Detuned saws through a low-pass filter, with a slow attack and release.
struct PadVoice {
    std::vector<int> notes; // MIDI numbers sounding together
    double seconds = 3.0;
    double attack = 0.8, release = 1.0;
    double cutoffHz = 1200;
    std::uint32_t seed = 1;
};
std::vector<float> pad(const PadVoice& voice);

// Soft piano-like tone: a few harmonics with a hammer onset and a long decay.
struct KeyVoice {
    double hz = 220;
    double seconds = 2.0;
    double decay = 0.9;
};
std::vector<float> key(const KeyVoice& voice);

// Band-passed noise burst (brushes, clicks, ticks).
struct NoiseHit {
    double seconds = 0.1;
    double attack = 0.002, decay = 0.03; // exponential decay constant in seconds
    double centreHz = 3000, q = 0.8;
    std::uint32_t seed = 1;
};
std::vector<float> noiseHit(const NoiseHit& hit);

// Sine sweep with an exponential decay (clicks, blips, thumps).
struct Blip {
    double startHz = 1000, endHz = 1000; // glides exponentially
    double seconds = 0.1;
    double attack = 0.001, decay = 0.03;
    double harmonics = 0; // 0 pure sine .. 1 buzzy (odd harmonics)
};
std::vector<float> blip(const Blip& blip);

// Stereo reverb (parallel combs into series all-passes) applied in place; `wet`
// is the level of the reverberated signal added to the dry one.
void reverb(Track& track, float roomSize, float damping, float wet);

// One-pole low-pass over a mono signal, in place.
void lowPass(std::vector<float>& signal, double cutoffHz);

// Linear fade in over the first and out over the last seconds, to exact zero.
void fadeEnds(Track& track, double fadeIn, double fadeOut);

} // namespace assetgen
