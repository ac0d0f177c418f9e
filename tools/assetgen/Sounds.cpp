#include "Sounds.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace assetgen {
namespace {

// Headroom: effects stop one another, but the mix must stay below -1 dBFS (0.89) even
// if the music, a miss and a find all peaked at the same instant. The peaks below add
// up to 0.80 (-1.9 dBFS), which leaves room for the MP3 encoder's overshoot. The find
// is the loudest effect, the music the quietest layer, so effects still stand out.
constexpr float kMusicPeak = 0.28f;  // -11 dBFS
constexpr float kFindPeak = 0.30f;   // -10.5 dBFS
constexpr float kMissPeak = 0.22f;   // -13 dBFS: a buzz is dense, it sounds louder than its peak
constexpr float kButtonPeak = 0.30f; // menu clicks, never over a find or a miss

// Every effect starts and ends on a fade, so that neither its start nor its end clicks.
void finishEffect(Track& track, double fadeOut, float peak) {
    fadeEnds(track, 0.002, fadeOut);
    track.normalise(peak);
}

// Music: each track is a piece of 96 s in sections, so that it does not sound like a
// short loop going round, and it loops without a seam. The piece is played twice in a
// row into one track and the second copy kept: whatever rings over its end (tails,
// the reverb) is then already in its start, exactly as when it repeats, so the end
// runs on into the start with no fade and no gap. A third copy starts at the end of
// the track, so that what a piece begins ahead of its first beat (a drone's swell) is
// at the end of the kept copy too.
struct Note {
    double beat;
    int midi;
};
using Chord = std::vector<int>;

// The 50 ms before and after the seam must sound alike. A piece starts on a downbeat,
// where the first 50 ms hold the attacks and the last 50 ms only tails, so the file
// starts a little earlier, within half a second before the downbeat, where the two
// levels meet within a quarter of a decibel (the rest of the measured 1 dB is left
// for the encoder). Rotating a circle keeps it seamless. The encoder sees silence
// before the file's first sample and after its last, so of those points the seam
// takes the one where both channels are closest to zero: there the encoder has no
// step to code and the decoded ends join as the wave does.
constexpr double kSeamWindow = 0.05;
constexpr double kSeamSearch = 0.5;

Track loop(double seconds, const std::function<void(Track&, double)>& notesAt, float room, float wet) {
    Track twice(2 * seconds);
    notesAt(twice, 0.0);
    notesAt(twice, seconds);
    notesAt(twice, 2 * seconds);
    reverb(twice, room, 0.4f, wet);
    Track one(seconds);
    const long frames = one.frames(), offset = long(twice.frames()) - frames;
    auto sample = [&](const std::vector<float>& side, long i) { return side[size_t(offset + (i % frames + frames) % frames)]; };
    // Sums of squares from the window before the earliest start to the end.
    const long window = long(kSeamWindow * kSampleRate), search = long(kSeamSearch * kSampleRate);
    const long first = frames - search - window;
    std::vector<double> energy(size_t(search + 2 * window + 1), 0.0);
    for (long i = 0; i + 1 < long(energy.size()); ++i) {
        const double l = sample(twice.left, first + i), r = sample(twice.right, first + i);
        energy[size_t(i + 1)] = energy[size_t(i)] + l * l + r * r;
    }
    auto levelDb = [&](long from) { // from: frame of the circle, within the summed range
        const double sum = energy[size_t(from - first + window)] - energy[size_t(from - first)];
        return 10 * std::log10(sum / double(2 * window) + 1e-20);
    };
    long start = frames;
    double quietest = 1e9;
    for (long at = frames; at >= frames - search; --at) {
        if (std::fabs(levelDb(at - window) - levelDb(at)) >= 0.25) continue;
        const double size = std::fabs(sample(twice.left, at)) + std::fabs(sample(twice.right, at));
        if (size < quietest) {
            quietest = size;
            start = at;
        }
    }
    for (long i = 0; i < frames; ++i) {
        one.left[size_t(i)] = sample(twice.left, start + i);
        one.right[size_t(i)] = sample(twice.right, start + i);
    }
    one.normalise(kMusicPeak);
    return one;
}

// Pads for a run of chords a bar each; a chord held over several bars is one pad.
void padBars(Track& track, double at, double bar, const std::vector<Chord>& chords, const PadVoice& shape, float gain,
             float pan) {
    for (size_t first = 0; first < chords.size();) {
        size_t next = first + 1;
        while (next < chords.size() && chords[next] == chords[first]) ++next;
        PadVoice voice = shape;
        voice.notes = chords[first];
        voice.seconds = double(next - first) * bar + 0.6 * bar / 4;
        voice.seed = shape.seed + std::uint32_t(first);
        track.mix(pad(voice), at + double(first) * bar, gain, pan);
        first = next;
    }
}

// Menu theme: D minor at 80 beats a minute, 32 bars of 4/4 (96 s). A walking double
// bass, slow string chords and a vibraphone line falling by half steps: the classic
// detective-film colour. Four sections of eight bars: the theme (Dm(maj7), Bbmaj7,
// Gm6, A7b9) and its answer; a bridge through Gm9, C7, Fmaj7 and Em7b5 where a piano
// takes the tune; the theme on the piano with the vibraphone answering; and a quiet
// close at half the harmonic pace, without brushes at first, that turns back to the
// theme.
Track menuTheme() {
    const double beat = 60.0 / 80.0, bar = 4 * beat, length = 32 * bar;
    return loop(
        length,
        [&](Track& track, double at) {
            const Chord dm = {50, 53, 57, 61}, bb = {46, 50, 53, 57}, gm6 = {43, 46, 50, 52}, a7b9 = {45, 49, 55, 58};
            const Chord gm9 = {43, 46, 50, 53, 57}, c7 = {48, 52, 55, 58}, fmaj7 = {41, 45, 48, 52}, em7b5 = {40, 43, 46, 50},
                        a7 = {45, 49, 52, 55}, dm9 = {38, 50, 53, 57, 64};
            const std::vector<Chord> harmony = {dm, bb, gm6,   a7b9, dm, bb, gm6, a7b9, gm9, c7, fmaj7, bb, em7b5, a7,   dm9,  a7b9,
                                                dm, bb, gm6,   a7b9, dm, bb, gm6, a7b9, dm,  dm, bb,    bb, gm6,   gm6, a7b9, a7b9};
            padBars(track, at, bar, harmony, {.attack = 1.0, .release = 1.3, .cutoffHz = 900, .seed = 11}, 0.07f, -0.25f);

            const std::vector<Note> bass = {
                // theme, then its answer walking down to the bridge
                {0, 38}, {2, 33}, {3.5, 37}, {4, 34}, {6, 41}, {8, 31}, {10, 38}, {11, 40}, {12, 33}, {14, 45},
                {16, 38}, {18, 45}, {19, 37}, {20, 34}, {21, 36}, {22, 38}, {23, 41}, {24, 31}, {26, 34}, {27, 35},
                {28, 33}, {29, 37}, {30, 40}, {31, 44},
                // bridge
                {32, 43}, {34, 38}, {35, 42}, {36, 36}, {38, 43}, {39, 47}, {40, 41}, {42, 36}, {43, 40}, {44, 34},
                {46, 41}, {47, 39}, {48, 40}, {50, 34}, {51, 44}, {52, 33}, {54, 40}, {55, 37}, {56, 38}, {58, 45},
                {59, 42}, {60, 33}, {62, 40}, {63, 37},
                // theme on the piano
                {64, 38}, {66, 33}, {67.5, 37}, {68, 34}, {70, 41}, {72, 31}, {74, 38}, {75, 40}, {76, 33}, {78, 45},
                {80, 38}, {82, 45}, {83, 37}, {84, 34}, {85, 36}, {86, 38}, {87, 41}, {88, 31}, {90, 34}, {91, 35},
                {92, 33}, {94, 40}, {95, 37},
                // close
                {96, 38}, {102, 45}, {104, 34}, {110, 41}, {112, 31}, {118, 38}, {120, 33}, {123, 37}, {124, 40},
                {126, 45}, {127, 37},
            };
            std::uint32_t seed = 100;
            for (const Note& n : bass) {
                track.mix(pluck({.hz = noteHz(n.midi), .seconds = 1.4, .damping = 0.994, .tone = 0.35, .seed = seed++}),
                          at + n.beat * beat, 0.55f, 0.1f);
            }

            const std::vector<Note> vibes = {
                {0.5, 69},   {1.5, 74},   {2.5, 73},   {4.5, 72},   {5.5, 69},   {6.5, 65},   {8.5, 67},   {9.5, 70},
                {10.5, 76},  {12.5, 73},  {13.5, 69},  {16.5, 69},  {17.5, 74},  {18.5, 73},  {19.5, 77},  {20.5, 74},
                {21.5, 72},  {22.5, 69},  {24.5, 70},  {25.5, 67},  {26.5, 64},  {28.5, 64},  {29.5, 67},  {30.5, 70},
                {31.5, 73},  {34.5, 81},  {42.5, 81},  {50.5, 79},  {58.5, 77},  {67, 81},    {71, 77},    {75, 79},
                {79, 76},    {80.5, 69},  {81.5, 74},  {82.5, 73},  {83.5, 77},  {84.5, 74},  {85.5, 72},  {86.5, 69},
                {88.5, 70},  {89.5, 67},  {90.5, 64},  {92.5, 64},  {93.5, 67},  {94.5, 70},  {96.5, 69},  {100.5, 65},
                {104.5, 74}, {108.5, 70}, {112.5, 67}, {116.5, 70}, {120.5, 73}, {122.5, 70}, {124.5, 76}, {126.5, 73},
            };
            for (const Note& n : vibes) {
                const bool answer = n.beat >= 32 && n.beat < 80; // high notes over the bridge, answers to the piano
                track.mix(bell({.hz = noteHz(n.midi), .seconds = 2.4, .decay = 1.1, .brightness = 0.35, .tremoloHz = 4.5}),
                          at + n.beat * beat, answer ? 0.14f : 0.22f, 0.35f);
            }

            const std::vector<Note> piano = {
                {32, 74}, {33.5, 72}, {34, 70}, {36, 70}, {37.5, 67}, {38, 64}, {40, 69}, {42, 72}, {44, 74}, {45.5, 77},
                {46, 74}, {48, 70}, {49.5, 67}, {50, 65}, {52, 64}, {53.5, 67}, {54, 73}, {56, 76}, {58, 74}, {60, 73},
                {61, 70}, {62, 67}, {63, 64}, {64.5, 69}, {65.5, 74}, {66.5, 73}, {68.5, 72}, {69.5, 69}, {70.5, 65},
                {72.5, 67}, {73.5, 70}, {74.5, 76}, {76.5, 73}, {77.5, 69},
            };
            for (const Note& n : piano) {
                track.mix(key({.hz = noteHz(n.midi), .seconds = 2.2, .decay = 0.9}), at + n.beat * beat, 0.2f, -0.3f);
            }

            // Brushes on two and four, a ghost stroke before four in the bridge; none in
            // the first half of the close.
            for (int b = 1; b < 128; b += 2) {
                if (b >= 96 && b < 112) continue;
                track.mix(noiseHit({.seconds = 0.25, .attack = 0.01, .decay = 0.07, .centreHz = 5500, .q = 0.7,
                                    .seed = std::uint32_t(300 + b)}),
                          at + b * beat, 0.05f, -0.5f);
                if (b >= 32 && b < 64 && b % 4 == 3) {
                    track.mix(noiseHit({.seconds = 0.15, .attack = 0.005, .decay = 0.04, .centreHz = 6000, .q = 0.7,
                                        .seed = std::uint32_t(700 + b)}),
                              at + (b - 0.5) * beat, 0.025f, -0.5f);
                }
            }
        },
        0.75f, 0.45f);
}

// Case selection theme: A minor at 75 beats a minute, 30 bars (96 s). A clock ticks
// on every beat over a low piano figure and a dark drone that changes with the
// sections; now and then a glassy high note. The figure runs through Am, F, Dm, E
// twice; then through Dm, Am, Bb, E and F, C, Dm, E over a drone on D; then the first
// part again an octave higher, with more bells; and a close of Am, F and E two bars
// each, the figure thinned to its first notes until the E, which leads back in.
Track caseTheme() {
    const double beat = 60.0 / 75.0, bar = 4 * beat, length = 30 * bar, eighth = beat / 2;
    return loop(
        length,
        [&](Track& track, double at) {
            // Drones overlap by their slow swells, so the level never sinks between sections.
            struct Drone {
                int fromBar, bars;
                Chord notes;
            };
            const Drone drones[] = {{0, 8, {33, 40}}, {8, 8, {38, 45}}, {16, 8, {33, 40}}, {24, 6, {33, 40, 45}}};
            for (const Drone& d : drones) {
                track.mix(pad({.notes = d.notes, .seconds = d.bars * bar + 3.0, .attack = 3.0, .release = 3.5,
                               .cutoffHz = 420, .seed = std::uint32_t(7 + d.fromBar)}),
                          at + d.fromBar * bar - 1.5, 0.16f, 0.0f);
            }
            const std::map<std::string, std::vector<int>> figures = {
                {"Am", {45, 52, 57, 60, 52, 57, 60, 52}}, {"F", {41, 48, 53, 57, 48, 53, 57, 48}},
                {"Dm", {38, 45, 50, 53, 45, 50, 53, 45}}, {"E", {40, 47, 52, 56, 47, 52, 56, 47}},
                {"Bb", {46, 53, 58, 62, 53, 58, 62, 53}}, {"C", {48, 55, 60, 64, 55, 60, 64, 55}},
            };
            const char* bars[] = {"Am", "F", "Dm", "E", "Am", "F", "Dm", "E", "Dm", "Am", "Bb", "E", "F",  "C", "Dm",
                                  "E",  "Am", "F", "Dm", "E", "Am", "F", "Dm", "E", "Am", "Am", "F",  "F", "E", "E"};
            for (int b = 0; b < 30; ++b) {
                const std::vector<int>& figure = figures.at(bars[b]);
                const bool high = b >= 16 && b < 24, close = b >= 24;
                for (size_t step = 0; step < figure.size(); ++step) {
                    if (close && b < 28 && step >= (b % 2 == 0 ? 4u : 2u)) break;
                    // The second time through the theme, the last eighths of each phrase rest.
                    if (b == 7 && step >= 6) break;
                    const double start = double(b * 8 + int(step)) * eighth;
                    track.mix(key({.hz = noteHz(figure[step] + (high ? 12 : 0)), .seconds = 1.6, .decay = 0.8}),
                              at + start, (step == 0 ? 0.3f : 0.2f) * (high ? 0.75f : 1.0f), -0.2f + 0.05f * float(step));
                }
            }
            for (int b = 0; b < 120; ++b) {
                const bool tick = b % 2 == 0;
                track.mix(blip({.startHz = tick ? 1900.0 : 1500.0, .endHz = tick ? 1750.0 : 1400.0, .seconds = 0.06,
                                .attack = 0.0005, .decay = 0.012}),
                          at + b * beat, 0.12f, 0.45f);
                track.mix(noiseHit({.seconds = 0.04, .attack = 0.0005, .decay = 0.006, .centreHz = 3200, .q = 2.0,
                                    .seed = std::uint32_t(500 + b % 16)}),
                          at + b * beat, 0.2f, 0.45f);
            }
            const Note bells[] = {{4.5, 88},  {12.5, 80}, {20.5, 88}, {28.5, 84}, {38.5, 86}, {46.5, 81}, {54.5, 84},
                                  {62.5, 83}, {66.5, 88}, {70.5, 91}, {74.5, 84}, {78.5, 80}, {82.5, 88}, {86.5, 84},
                                  {90.5, 91}, {94.5, 83}, {100.5, 88}, {108.5, 84}, {116.5, 80}};
            float side = -0.6f;
            for (const Note& n : bells) {
                track.mix(bell({.hz = noteHz(n.midi), .seconds = 2.5, .decay = 1.4, .brightness = 0.2}), at + n.beat * beat,
                          0.08f, side);
                side = -side;
            }
        },
        0.8f, 0.5f);
}

// A find: two bright bell strokes a fifth apart (C6 then G6).
Track findChime() {
    // The strokes ring past the end of the track; its long fade, not their own end, closes it.
    Track track(0.9);
    track.mix(bell({.hz = noteHz(84), .seconds = 0.95, .decay = 0.4, .brightness = 0.55}), 0.0, 0.6f, -0.1f);
    track.mix(bell({.hz = noteHz(91), .seconds = 0.9, .decay = 0.45, .brightness = 0.55}), 0.09, 0.6f, 0.1f);
    reverb(track, 0.5f, 0.3f, 0.25f);
    finishEffect(track, 0.3, kFindPeak);
    return track;
}

// A miss: a low, dull buzz that sags in pitch, two voices beating against each other.
Track missBuzz() {
    Track track(0.36);
    for (double detune : {1.0, 1.035}) {
        std::vector<float> voice = blip({.startHz = 150 * detune, .endHz = 105 * detune, .seconds = 0.34, .attack = 0.006,
                                         .decay = 0.16, .harmonics = 1.0});
        lowPass(voice, 1100);
        track.mix(voice, 0.0, 0.5f, 0.0f);
    }
    finishEffect(track, 0.05, kMissPeak);
    return track;
}

// A light tick: the everyday button.
Track buttonTick() {
    Track track(0.15);
    track.mix(blip({.startHz = 2300, .endHz = 1800, .seconds = 0.06, .attack = 0.0005, .decay = 0.012}), 0.0, 0.6f, 0.0f);
    track.mix(noiseHit({.seconds = 0.03, .attack = 0.0005, .decay = 0.005, .centreHz = 4500, .q = 1.2, .seed = 21}), 0.0,
              0.5f, 0.0f);
    track.mix(blip({.startHz = 420, .endHz = 380, .seconds = 0.08, .attack = 0.001, .decay = 0.02}), 0.0, 0.3f, 0.0f);
    finishEffect(track, 0.03, kButtonPeak);
    return track;
}

// A firmer, lower clack: a button pressed home.
Track buttonClack() {
    Track track(0.18);
    track.mix(blip({.startHz = 760, .endHz = 520, .seconds = 0.1, .attack = 0.0008, .decay = 0.03, .harmonics = 0.3}), 0.0,
              0.6f, 0.0f);
    track.mix(noiseHit({.seconds = 0.04, .attack = 0.0005, .decay = 0.008, .centreHz = 2200, .q = 1.0, .seed = 33}), 0.0,
              0.5f, 0.0f);
    track.mix(blip({.startHz = 180, .endHz = 140, .seconds = 0.12, .attack = 0.002, .decay = 0.035}), 0.0, 0.4f, 0.0f);
    finishEffect(track, 0.03, kButtonPeak);
    return track;
}

// Play: a quick rising pair of blips over a soft swish.
Track playStart() {
    Track track(0.5);
    track.mix(noiseHit({.seconds = 0.35, .attack = 0.06, .decay = 0.09, .centreHz = 1800, .q = 0.6, .seed = 44}), 0.0, 0.3f,
              0.0f);
    track.mix(blip({.startHz = 880, .endHz = 900, .seconds = 0.2, .attack = 0.002, .decay = 0.06, .harmonics = 0.15}), 0.02,
              0.45f, -0.15f);
    track.mix(blip({.startHz = 1318, .endHz = 1340, .seconds = 0.3, .attack = 0.002, .decay = 0.09, .harmonics = 0.15}),
              0.09, 0.45f, 0.15f);
    reverb(track, 0.4f, 0.4f, 0.2f);
    finishEffect(track, 0.1, kButtonPeak);
    return track;
}

struct Recipe {
    const char* name;
    Track (*make)();
};

const Recipe kRecipes[] = {
    {"Right_object_Sound.mp3", findChime}, {"Worg_object_Sound.mp3", missBuzz},
    {"Button.mp3", buttonTick},            {"Button_press.mp3", buttonClack},
    {"play_btn.mp3", playStart},           {"mysterious_bg_1.mp3", menuTheme},
    {"mysterious_level_bg_1.mp3", caseTheme},
};

} // namespace

std::vector<std::string> soundNames() {
    std::vector<std::string> names;
    for (const Recipe& recipe : kRecipes) names.emplace_back(recipe.name);
    return names;
}

std::optional<Track> makeSound(const std::string& name) {
    for (const Recipe& recipe : kRecipes) {
        if (name == recipe.name) return recipe.make();
    }
    return std::nullopt;
}

} // namespace assetgen
