// The pack's music as the desktop plays it: decoded by libmpg123, SDL_mixer's MP3
// decoder, which drops the encoder's delay and padding that lame notes in the first
// frame, so that the decoded samples are the loop exactly and it repeats end to start.
// Each track must be long enough not to sound like a short loop going round, and its
// end must run on into its start: no dip in level, no step in the wave, no clipping.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kShortestSeconds = 90;
constexpr double kSeamWindow = 0.05;   // seconds on each side of the seam
constexpr double kSeamMismatchDb = 1;  // the two windows' levels may differ this much
constexpr double kDipPercentile = 0.1; // the seam is no quieter than this share of the track
constexpr float kPeakLimit = 0.891f;   // -1 dBFS
constexpr double kPi = 3.14159265358979323846;

struct Audio {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    long frames() const { return channels ? long(samples.size()) / channels : 0; }
};

// Null rate on failure, with the reason in `problem`.
Audio decode(const std::string& path, std::string& problem)
{
    Audio audio;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        problem = "mpg123_new failed";
        return audio;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS, 0.0);
    int encoding = 0;
    if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &audio.rate, &audio.channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32) {
        problem = std::string("cannot decode: ") + mpg123_strerror(handle);
        mpg123_delete(handle);
        audio.rate = 0;
        return audio;
    }
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const float* floats = reinterpret_cast<const float*>(buffer.data());
        audio.samples.insert(audio.samples.end(), floats, floats + done / sizeof(float));
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
            problem = std::string("decoding stopped: ") + mpg123_strerror(handle);
            audio.rate = 0;
            break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return audio;
}

// RMS level in dB of `count` frames from `from`, all channels.
double levelDb(const Audio& audio, long from, long count)
{
    double sum = 0;
    for (long i = from * audio.channels; i < (from + count) * audio.channels; ++i)
        sum += double(audio.samples[size_t(i)]) * audio.samples[size_t(i)];
    return 10 * std::log10(sum / double(count * audio.channels) + 1e-20);
}

// What is wrong with a decoded track as a seamless loop; empty when nothing is.
std::vector<std::string> loopProblems(const Audio& audio)
{
    std::vector<std::string> problems;
    std::ostringstream out;
    const double seconds = double(audio.frames()) / double(audio.rate);
    if (seconds < kShortestSeconds) out << "only " << seconds << " s long\n";
    const long window = long(kSeamWindow * double(audio.rate));
    if (audio.frames() < 4 * window) {
        problems.push_back("too short to measure");
        return problems;
    }
    const double first = levelDb(audio, 0, window), last = levelDb(audio, audio.frames() - window, window);
    if (std::fabs(first - last) > kSeamMismatchDb)
        out << "seam levels differ: first 50 ms " << first << " dB, last 50 ms " << last << " dB\n";
    std::vector<double> levels;
    for (long at = 0; at + window <= audio.frames(); at += window) levels.push_back(levelDb(audio, at, window));
    std::sort(levels.begin(), levels.end());
    const double quiet = levels[size_t(double(levels.size()) * kDipPercentile)];
    if (std::min(first, last) < quiet)
        out << "the seam dips: " << std::min(first, last) << " dB, below the track's 10th percentile " << quiet << " dB\n";
    // A click: the step from the last frame to the first, against the track's own steps.
    for (int c = 0; c < audio.channels; ++c) {
        std::vector<float> steps;
        for (long i = 1; i < audio.frames(); ++i)
            steps.push_back(std::fabs(audio.samples[size_t(i * audio.channels + c)] -
                                      audio.samples[size_t((i - 1) * audio.channels + c)]));
        std::sort(steps.begin(), steps.end());
        const float usual = steps[size_t(double(steps.size()) * 0.99)];
        const float seam = std::fabs(audio.samples[size_t(c)] - audio.samples[size_t((audio.frames() - 1) * audio.channels + c)]);
        if (seam > usual) out << "channel " << c << " steps by " << seam << " at the seam, more than 99% of its steps (" << usual << ")\n";
    }
    float peak = 0;
    for (float s : audio.samples) peak = std::max(peak, std::fabs(s));
    if (peak >= kPeakLimit) out << "peak " << peak << " reaches -1 dBFS\n";
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) problems.push_back(line);
    return problems;
}

std::vector<std::string> musicNames()
{
    std::ifstream manifest(VELTRANE_MANIFEST);
    std::vector<std::string> names;
    for (std::string line; std::getline(manifest, line);) {
        if (line.rfind("music\t", 0) != 0) continue;
        names.push_back(line.substr(6, line.find('\t', 6) - 6));
    }
    return names;
}

class MusicLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mpg123_init(); }
};

TEST_F(MusicLoop, EveryTrackIsLongAndLoopsWithoutASeam)
{
    const std::vector<std::string> names = musicNames();
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string problem;
        const Audio audio = decode(std::string(VELTRANE_TEST_ASSETS) + "/" + name, problem);
        ASSERT_NE(audio.rate, 0) << problem;
        EXPECT_EQ(loopProblems(audio), std::vector<std::string>{});
    }
}

// The measure on made-up loops: a steady tone passes; the same tone faded out over its
// last 0.3 s (the old loops' fault), one cut mid-wave, and one too loud do not.
TEST_F(MusicLoop, MeasureCatchesAFadeAStepAndClipping)
{
    struct Case {
        const char* what;
        double fadeOut;  // seconds
        double cycles;   // of the tone over the track; whole cycles join smoothly
        float amplitude;
        const char* expected; // the start of the first problem, or "" for none
    } const cases[] = {
        {"steady", 0, 10000, 0.3f, ""},
        {"faded", 0.3, 10000, 0.3f, "seam levels differ"},
        {"cut a quarter wave short", 0, 10000.25, 0.3f, "channel 0 steps"},
        {"too loud", 0, 10000, 0.95f, "peak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Audio audio{44100, 1, {}};
        const long frames = long(kShortestSeconds * 44100);
        for (long i = 0; i < frames; ++i) {
            const double t = double(i) / double(frames);
            double gain = c.amplitude * (1 + 0.5 * std::sin(2 * kPi * 7 * t)); // a level that moves, as music does
            const double left = double(frames - i) / 44100.0;
            if (left < c.fadeOut) gain *= left / c.fadeOut;
            audio.samples.push_back(float(gain / 1.5 * std::sin(2 * kPi * c.cycles * t)));
        }
        const std::vector<std::string> problems = loopProblems(audio);
        if (*c.expected == '\0') {
            EXPECT_EQ(problems, std::vector<std::string>{});
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems.front().rfind(c.expected, 0), 0u) << problems.front();
        }
    }
}

} // namespace
