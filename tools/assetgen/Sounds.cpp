#include "Sounds.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>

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

// A music loop is played twice in a row into one track and the second copy kept:
// whatever rings over the end of the loop (a tail, the reverb) is then already in
// its start, exactly as it will be when the loop repeats. The notes themselves
// stop before the end and the track fades to exact zero over its last moment, so
// the repeat is seamless even when the player leaves a short gap.
Track loop(double seconds, const std::function<void(Track&, double)>& notesAt, float room, float wet) {
    Track twice(2 * seconds);
    notesAt(twice, 0.0);
    notesAt(twice, seconds);
    reverb(twice, room, 0.4f, wet);
    Track one(seconds);
    size_t offset = size_t(twice.frames() - one.frames());
    for (int i = 0; i < one.frames(); ++i) {
        one.left[size_t(i)] = twice.left[offset + size_t(i)];
        one.right[size_t(i)] = twice.right[offset + size_t(i)];
    }
    fadeEnds(one, 0.01, 0.25);
    one.normalise(kMusicPeak);
    return one;
}

// Menu theme: D minor at 80 beats a minute, four bars of 4/4 (12 s). A walking
// double bass, slow string chords (Dm(maj7), Bbmaj7, Gm6, A7b9) and a vibraphone
// line falling by half steps: the classic detective-film colour.
Track menuTheme() {
    const double beat = 60.0 / 80.0, length = 16 * beat;
    return loop(
        length,
        [&](Track& track, double at) {
            const std::vector<std::vector<int>> chords = {{50, 53, 57, 61}, {46, 50, 53, 57}, {43, 46, 50, 52}, {45, 49, 55, 58}};
            for (size_t bar = 0; bar < chords.size(); ++bar) {
                double start = at + double(bar) * 4 * beat;
                double hold = bar + 1 == chords.size() ? 3.4 * beat : 4.6 * beat;
                track.mix(pad({.notes = chords[bar], .seconds = hold, .attack = 1.0, .release = 1.3, .cutoffHz = 900,
                               .seed = std::uint32_t(11 + bar)}),
                          start, 0.07f, -0.25f);
            }
            struct Note {
                double beat;
                int midi;
            };
            const Note bass[] = {{0, 38}, {2, 33}, {3.5, 37}, {4, 34}, {6, 41}, {8, 31}, {10, 38}, {11, 40}, {12, 33}, {14, 45}};
            std::uint32_t seed = 100;
            for (const Note& n : bass) {
                track.mix(pluck({.hz = noteHz(n.midi), .seconds = 1.4, .damping = 0.994, .tone = 0.35, .seed = seed++}),
                          at + n.beat * beat, 0.55f, 0.1f);
            }
            const Note vibes[] = {{0.5, 69}, {1.5, 74}, {2.5, 73}, {4.5, 72}, {5.5, 69}, {6.5, 65},
                                  {8.5, 67}, {9.5, 70}, {10.5, 76}, {12.5, 73}, {13.5, 69}};
            for (const Note& n : vibes) {
                double ring = std::min(2.4, length - 0.3 - n.beat * beat);
                track.mix(bell({.hz = noteHz(n.midi), .seconds = ring, .decay = 1.1, .brightness = 0.35, .tremoloHz = 4.5}),
                          at + n.beat * beat, 0.22f, 0.35f);
            }
            // Brushes on two and four.
            for (int b = 1; b < 16; b += 2) {
                track.mix(noiseHit({.seconds = 0.25, .attack = 0.01, .decay = 0.07, .centreHz = 5500, .q = 0.7,
                                    .seed = std::uint32_t(300 + b)}),
                          at + b * beat, 0.05f, -0.5f);
            }
        },
        0.75f, 0.45f);
}

// Case selection theme: A minor at 75 beats a minute, four bars (12.8 s). A clock
// ticks on every beat over a low piano figure (Am, F, Dm, E) and a dark drone that
// swells in and out with the loop; now and then a glassy high note.
Track caseTheme() {
    const double beat = 60.0 / 75.0, length = 16 * beat, eighth = beat / 2;
    return loop(
        length,
        [&](Track& track, double at) {
            track.mix(pad({.notes = {33, 40}, .seconds = length - 0.2, .attack = 4.0, .release = 5.0, .cutoffHz = 420, .seed = 7}),
                      at, 0.16f, 0.0f);
            const std::vector<std::vector<int>> figures = {
                {45, 52, 57, 60, 52, 57, 60, 52}, // Am
                {41, 48, 53, 57, 48, 53, 57, 48}, // F
                {38, 45, 50, 53, 45, 50, 53, 45}, // Dm
                {40, 47, 52, 56, 47, 52, 0, 0},   // E, then a breath before the loop
            };
            for (size_t bar = 0; bar < figures.size(); ++bar) {
                for (size_t step = 0; step < figures[bar].size(); ++step) {
                    int midi = figures[bar][step];
                    if (midi == 0) continue;
                    double start = double(bar * 8 + step) * eighth;
                    double ring = std::min(1.6, length - 0.35 - start);
                    track.mix(key({.hz = noteHz(midi), .seconds = ring, .decay = 0.8}), at + start,
                              step == 0 ? 0.3f : 0.2f, -0.2f + 0.05f * float(step));
                }
            }
            for (int b = 0; b < 16; ++b) {
                bool tick = b % 2 == 0;
                track.mix(blip({.startHz = tick ? 1900.0 : 1500.0, .endHz = tick ? 1750.0 : 1400.0, .seconds = 0.06,
                                .attack = 0.0005, .decay = 0.012}),
                          at + b * beat, 0.12f, 0.45f);
                track.mix(noiseHit({.seconds = 0.04, .attack = 0.0005, .decay = 0.006, .centreHz = 3200, .q = 2.0,
                                    .seed = std::uint32_t(500 + b)}),
                          at + b * beat, 0.2f, 0.45f);
            }
            track.mix(bell({.hz = noteHz(88), .seconds = 2.5, .decay = 1.4, .brightness = 0.2}), at + 4.5 * beat, 0.08f, -0.6f);
            track.mix(bell({.hz = noteHz(80), .seconds = 2.2, .decay = 1.2, .brightness = 0.2}), at + 12.5 * beat, 0.08f, 0.6f);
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
