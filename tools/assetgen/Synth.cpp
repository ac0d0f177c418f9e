/*
 * Computes the samples of notes and noises and combines them into a stereo track. A voice function
 * returns a mono buffer already shaped to start softly and end at or near silence; Track::mix adds
 * it at a given time, and reverb, fadeEnds and normalise then change the whole track in place.
 * Sums may go beyond 1 while mixing, so normalise belongs at the end. Generator and filter state
 * lasts for one call only, so equal parameters give equal samples.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kSampleRate;

// Never less than one frame, so voice buffers and tracks are not empty even for a length of zero.
// 0.03 s gives 1323 frames.
int framesOf(double seconds) { return std::max(1, int(std::lround(seconds * kSampleRate))); }

// RBJ band-pass (constant skirt gain), direct form I.
struct BandPass {
    // The middle input coefficient of this filter is zero, so it has no field; x1 is kept only to
    // become x2 on the next call.
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double hz, double q) {
        // A higher q makes alpha smaller and the band narrower, while the gain at hz itself stays
        // 1 whatever q is. q must not be zero.
        double w = 2 * kPi * hz / kSampleRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Linear rise from 0 to 1 over the attack; an attack of zero means full level at once, without
// dividing by it.
double onset(double t, double attack) { return attack > 0 && t < attack ? t / attack : 1.0; }

} // namespace

// These shifts would turn a zero state into zero for ever, which is why the constructor replaces
// seed 0 with 1.
float Noise::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return float(double(m_state) / 2147483648.0 - 1.0);
}

Track::Track(double seconds) : left(size_t(framesOf(seconds)), 0.0f), right(size_t(framesOf(seconds)), 0.0f) {}

void Track::mix(const std::vector<float>& mono, double start, float gain, float pan) {
    // Equal-power pan.
    double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
    // The factor sqrt(2) makes the centre neutral: at pan 0 both cosine and sine are 0.707, so
    // each side gets exactly gain. Hard left gets 1.414 times gain on the left and nothing on the
    // right.
    float gl = float(gain * std::cos(angle) * std::sqrt(2.0)), gr = float(gain * std::sin(angle) * std::sqrt(2.0));
    long at = std::lround(start * kSampleRate);
    for (size_t i = 0; i < mono.size(); ++i) {
        long frame = at + long(i);
        // Samples outside the track are dropped, so a voice may ring past the end without making
        // the track longer.
        if (frame < 0 || frame >= frames()) continue;
        left[size_t(frame)] += mono[i] * gl;
        right[size_t(frame)] += mono[i] * gr;
    }
}

float Track::peak() const {
    float loudest = 0;
    for (size_t i = 0; i < left.size(); ++i) loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
    return loudest;
}

void Track::normalise(float target) {
    float loudest = peak();
    // A silent track stays as it is; scaling it would divide by zero.
    if (loudest <= 0) return;
    // One gain for both sides keeps the stereo balance.
    float gain = target / loudest;
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz and 57 gives 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::vector<float> bell(const BellVoice& v) {
    // Partial ratios of a struck bar, with their weights and relative decay speeds.
    struct Partial {
        double ratio, weight, decaySpeed;
    };
    const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.98, 0.5, 2.6}, {5.43, 0.25, 4.0}, {9.1, 0.12, 6.0}};
    std::vector<float> out(size_t(framesOf(v.seconds)));
    for (const Partial& p : partials) {
        double hz = v.hz * p.ratio;
        // Partials close to half the sample rate are left out, since above it they would fold back
        // as false low tones. The limit is 19845 Hz, so the 9.1 partial drops out for notes above
        // about 2180 Hz.
        if (hz > kSampleRate * 0.45) continue;
        double weight = p.ratio == 1.0 ? p.weight : p.weight * v.brightness;
        // Higher partials die sooner: with a decay of 0.4 s the 5.43 partial has a time constant
        // of 0.1 s.
        double tau = v.decay / p.decaySpeed;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) * kDt;
            out[i] += float(weight * std::exp(-t / tau) * std::sin(2 * kPi * hz * t));
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) * kDt;
        // Swings between 1 and 0.5, starting from 1, so the tremolo only ever lowers the level.
        double tremolo = v.tremoloHz > 0 ? 1.0 - 0.25 * (1 - std::cos(2 * kPi * v.tremoloHz * t)) : 1.0;
        out[i] *= float(onset(t, 0.002) * tremolo);
    }
    // A bar still rings where the voice ends: a short release, never a jump.
    size_t tail = std::min(out.size(), size_t(framesOf(0.03)));
    // Counts back from the end: i = 0 is the last sample and gets gain 0.
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(double(i) / double(tail));
    return out;
}

std::vector<float> pluck(const PluckVoice& v) {
    // The delay line holds one period, rounded to whole samples, and this sets the pitch: 110 Hz
    // gives 401 samples, about 109.98 Hz. At least two samples are kept for very high notes.
    size_t period = size_t(std::max(2.0, std::round(kSampleRate / v.hz)));
    std::vector<float> line(period);
    Noise noise(v.seed);
    // A smoothed noise burst as the pluck: less rasp than white noise.
    float smooth = 0;
    for (float& s : line) {
        smooth += float(0.5 + 0.5 * v.tone) * (noise.next() - smooth);
        s = smooth;
    }
    std::vector<float> out(size_t(framesOf(v.seconds)));
    size_t at = 0;
    float previous = 0;
    // Runs from 0.05 at tone 0 to 0.5 at tone 1, where each sample is averaged equally with its
    // neighbour; tone 0.35 gives 0.2075.
    double blend = 0.5 - 0.45 * (1 - v.tone);
    for (size_t i = 0; i < out.size(); ++i) {
        float current = line[at];
        out[i] = current;
        // The two weights add up to 1, so a damping below 1 is what makes the string lose energy
        // on each trip round the line.
        line[at] = float(v.damping * ((1 - blend) * current + blend * previous));
        previous = current;
        at = (at + 1) % period;
    }
    // Wood and gut, not wire: the body takes the top off the pluck.
    lowPass(out, 250 + 2000 * v.tone);
    // The second pass doubles the slope of the filter. At tone 0.35 both passes cut at 950 Hz.
    lowPass(out, 250 + 2000 * v.tone);
    // Soft start and a short release so the note never ends on a jump.
    size_t tail = std::min(out.size(), size_t(framesOf(0.02)));
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(double(i) / double(tail));
    for (size_t i = 0; i < std::min(out.size(), size_t(40)); ++i) out[i] *= float(double(i) / 40.0);
    return out;
}

std::vector<float> pad(const PadVoice& v) {
    std::vector<float> out(size_t(framesOf(v.seconds)));
    Noise noise(v.seed);
    const double detune[] = {-0.09, 0.0, 0.11}; // semitones
    for (int note : v.notes) {
        for (double d : detune) {
            double hz = noteHz(note) * std::pow(2.0, d / 12.0);
            // Each oscillator draws one number, so the order of the notes decides which start
            // phase each gets.
            double phase = 0.5 * (noise.next() + 1.0); // free-running oscillators start anywhere
            for (size_t i = 0; i < out.size(); ++i) {
                phase += hz * kDt;
                phase -= std::floor(phase);
                out[i] += float(2 * phase - 1) * 0.3f;
            }
        }
    }
    lowPass(out, v.cutoffHz);
    lowPass(out, v.cutoffHz * 1.5);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) * kDt, left = v.seconds - t;
        // The smallest of rise, fall and 1 wins, so a pad shorter than attack plus release never
        // reaches full level.
        double env = std::min({1.0, t / v.attack, std::max(0.0, left / v.release)});
        out[i] *= float(env * env * (3 - 2 * env)); // smoothstep: no corner at either end
    }
    return out;
}

std::vector<float> key(const KeyVoice& v) {
    std::vector<float> out(size_t(framesOf(v.seconds)));
    const double weights[] = {1.0, 0.45, 0.22, 0.12, 0.06};
    for (int h = 0; h < 5; ++h) {
        // Overtones are stretched slightly: the fifth lies at 5.032 times the fundamental, not 5.
        double hz = v.hz * (h + 1) * (1 + 0.0004 * h * h); // a touch of string stiffness
        if (hz > kSampleRate * 0.45) continue;
        double tau = v.decay / (1 + 0.7 * h);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) * kDt;
            out[i] += float(weights[h] * std::exp(-t / tau) * std::sin(2 * kPi * hz * t));
        }
    }
    size_t tail = std::min(out.size(), size_t(framesOf(0.05)));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) * kDt;
        out[i] *= float(onset(t, 0.004));
    }
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(double(i) / double(tail));
    return out;
}

std::vector<float> noiseHit(const NoiseHit& h) {
    std::vector<float> out(size_t(framesOf(h.seconds)));
    Noise noise(h.seed);
    BandPass filter(h.centreHz, h.q);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) * kDt;
        // The noise is filtered before it is shaped, so the ringing of the filter cannot outlast
        // the decay.
        out[i] = float(filter.run(noise.next()) * onset(t, h.attack) * std::exp(-t / h.decay));
    }
    size_t tail = std::min(out.size(), size_t(framesOf(0.005)));
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(double(i) / double(tail));
    return out;
}

std::vector<float> blip(const Blip& b) {
    std::vector<float> out(size_t(framesOf(b.seconds)));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) * kDt;
        // Equal times give equal frequency ratios: a sweep from 150 to 105 Hz passes about 125.5
        // Hz halfway. Both ends must be above zero.
        double hz = b.startHz * std::pow(b.endHz / b.startHz, t / b.seconds);
        // The phase is summed step by step because hz changes; using hz * t would bend the sweep
        // wrongly.
        phase += hz * kDt;
        double s = std::sin(2 * kPi * phase);
        if (b.harmonics > 0) {
            // The third, fifth and seventh harmonics at 1/3, 1/5 and 1/7: the start of a square
            // wave's series.
            s += b.harmonics * (std::sin(6 * kPi * phase) / 3 + std::sin(10 * kPi * phase) / 5 + std::sin(14 * kPi * phase) / 7);
        }
        out[i] = float(s * onset(t, b.attack) * std::exp(-t / b.decay));
    }
    size_t tail = std::min(out.size(), size_t(framesOf(0.005)));
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(double(i) / double(tail));
    return out;
}

void lowPass(std::vector<float>& signal, double cutoffHz) {
    // The state starts at zero on every call, so a signal has to be filtered whole, not in pieces.
    double a = 1 - std::exp(-2 * kPi * cutoffHz / kSampleRate), y = 0;
    for (float& s : signal) {
        y += a * (s - y);
        s = float(y);
    }
}

namespace {

// An echo that feeds itself: what went in buffer.size() calls ago comes out, and a copy smoothed
// by store goes back in, scaled by feedback. Higher damp dulls each repeat more. The buffer must
// not be empty, because at wraps by its size.
struct Comb {
    std::vector<float> buffer;
    size_t at = 0;
    float store = 0;
    float run(float in, float feedback, float damp) {
        float out = buffer[at];
        store = out * (1 - damp) + store * damp;
        buffer[at] = in + store * feedback;
        at = (at + 1) % buffer.size();
        return out;
    }
};

// Thickens the echoes by repeating them at short intervals; the factor 0.5 makes what circulates
// die away.
struct AllPass {
    std::vector<float> buffer;
    size_t at = 0;
    float run(float in) {
        float delayed = buffer[at];
        float out = delayed - in;
        buffer[at] = in + delayed * 0.5f;
        at = (at + 1) % buffer.size();
        return out;
    }
};

} // namespace

void reverb(Track& track, float roomSize, float damping, float wet) {
    // Delay lengths in samples at 44.1 kHz; the right side is spread a little.
    const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allPassLengths[] = {556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
        std::vector<float>& samples = side == 0 ? track.left : track.right;
        std::vector<Comb> combs;
        // The right side's lines are 23 samples longer (1139 against 1116), so the two tails
        // differ and sound wide.
        for (int length : combLengths) combs.push_back(Comb{std::vector<float>(size_t(length + side * 23), 0.0f)});
        std::vector<AllPass> allPasses;
        for (int length : allPassLengths) allPasses.push_back(AllPass{std::vector<float>(size_t(length + side * 23), 0.0f)});
        // A roomSize from 0 to 1 gives 0.7 to 0.98, and 0.75 gives 0.91. It has to stay below 1 or
        // the combs would not die away.
        float feedback = 0.7f + 0.28f * roomSize;
        for (float& s : samples) {
            // Scaled down because eight combs are added together and each builds up through its
            // feedback.
            float in = s * 0.015f, sum = 0;
            for (Comb& comb : combs) sum += comb.run(in, feedback, damping);
            for (AllPass& allPass : allPasses) sum = allPass.run(sum);
            s += sum * wet;
        }
    }
}

void fadeEnds(Track& track, double fadeIn, double fadeOut) {
    size_t frames = size_t(track.frames());
    // Clamped to the track length. A fade of zero frames skips its loop, so nothing is divided by
    // zero; where two long fades overlap, both gains apply.
    size_t in = std::min(frames, size_t(std::lround(fadeIn * kSampleRate)));
    size_t out = std::min(frames, size_t(std::lround(fadeOut * kSampleRate)));
    for (size_t i = 0; i < in; ++i) {
        float g = float(double(i) / double(in));
        track.left[i] *= g;
        track.right[i] *= g;
    }
    for (size_t i = 0; i < out; ++i) {
        float g = float(double(i) / double(out));
        track.left[frames - 1 - i] *= g;
        track.right[frames - 1 - i] *= g;
    }
}

} // namespace assetgen
