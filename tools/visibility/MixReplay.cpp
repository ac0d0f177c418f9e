// Plays the audio calls of a headless run through the desktop's audio backend at the
// times the run made them, then measures what the mixer put out: its peak and the
// number of clipped samples. Meant for SDL's disk audio driver, which writes the mix
// to a file in real time:
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=mix.raw veltrane_mixreplay ASSETS MIX.raw < run.jsonl
// Prints one line; exits 1 when the mix clips or peaks at -1 dBFS or above.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlAudio.hpp"
#include "engine/assets/Assets.hpp"

namespace {

constexpr double kPeakBoundDb = -1.0;
constexpr double kTailSeconds = 1.0; // after the run's end

// The value of a field of one line of the runner's output, which is flat and
// written by our own writer; "" when the line has no such field.
std::string field(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "";
    size_t from = at + key.size();
    if (line[from] == '"') {
        const size_t end = line.find('"', from + 1);
        return end == std::string::npos ? "" : line.substr(from + 1, end - from - 1);
    }
    const size_t end = line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

struct TimedCall {
    double t = 0;
    eng::AudioCall call;
};

// The audio calls, and in `end` the time of the run's last line of any kind.
std::vector<TimedCall> readCalls(std::istream& in, double& end)
{
    std::vector<TimedCall> calls;
    for (std::string line; std::getline(in, line);) {
        if (!field(line, "t").empty()) end = std::max(end, std::atof(field(line, "t").c_str()));
        if (field(line, "kind") != "audio") continue;
        TimedCall c;
        c.t = std::atof(field(line, "t").c_str());
        const std::optional<eng::AudioOp> op = eng::audioOpNamed(field(line, "op"));
        if (!op) {
            std::fprintf(stderr, "veltrane_mixreplay: skipping an audio call of unknown op: %s\n", line.c_str());
            continue;
        }
        c.call.op = *op;
        c.call.file = field(line, "file");
        c.call.loop = field(line, "loop") == "true";
        if (!field(line, "volume").empty()) c.call.volume = float(std::atof(field(line, "volume").c_str()));
        if (!field(line, "pan").empty()) c.call.pan = float(std::atof(field(line, "pan").c_str()));
        if (!field(line, "gain").empty()) c.call.gain = float(std::atof(field(line, "gain").c_str()));
        calls.push_back(c);
    }
    return calls;
}

struct MixFigures {
    double seconds = 0;
    double peak = 0; // 0..1 of full scale
    long clipped = 0;
};

// Reads the mixer's output in its own format: 16-bit integers or 32-bit floats.
bool measure(const std::string& path, Uint16 format, int channels, int rate, MixFigures& figures)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long samples = 0;
    if (format == AUDIO_S16SYS) {
        samples = long(bytes.size() / 2);
        for (long i = 0; i < samples; ++i) {
            Sint16 v;
            std::memcpy(&v, &bytes[size_t(i) * 2], 2);
            figures.peak = std::max(figures.peak, std::abs(int(v)) / 32768.0);
            if (v >= 32767 || v <= -32767) ++figures.clipped;
        }
    } else if (format == AUDIO_F32SYS) {
        samples = long(bytes.size() / 4);
        for (long i = 0; i < samples; ++i) {
            float v;
            std::memcpy(&v, &bytes[size_t(i) * 4], 4);
            figures.peak = std::max(figures.peak, double(std::fabs(v)));
            if (std::fabs(v) >= 1.0f) ++figures.clipped;
        }
    } else {
        return false;
    }
    figures.seconds = double(samples) / channels / rate;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: veltrane_mixreplay ASSETS MIX.raw < run.jsonl\n");
        return 2;
    }
    double end = 0;
    const std::vector<TimedCall> calls = readCalls(std::cin, end);
    if (calls.empty()) {
        std::fprintf(stderr, "veltrane_mixreplay: the run made no audio call\n");
        return 2;
    }
    int rate = 0, channels = 0;
    double longestCallMs = 0;
    std::string longestCall;
    Uint16 format = 0;
    {
        eng::AssetLibrary assets(argv[1]);
        eng::SdlAudio audio(assets);
        if (!audio.isOpen() || !Mix_QuerySpec(&rate, &format, &channels)) {
            std::fprintf(stderr, "veltrane_mixreplay: no audio device (set SDL_AUDIODRIVER=disk)\n");
            return 2;
        }
        // Waits as the game's loop does: a frame at a time, letting the backend start
        // music that waited for a fade-out.
        const auto waitUntil = [&audio](Uint64 due) {
            for (Uint64 now = SDL_GetTicks64(); due > now; now = SDL_GetTicks64()) {
                SDL_Delay(Uint32(std::min<Uint64>(due - now, 16)));
                audio.update();
            }
        };
        const Uint64 start = SDL_GetTicks64();
        for (const TimedCall& c : calls) {
            waitUntil(start + Uint64(std::llround(c.t * 1000)));
            // A call holds up the game's frame while it runs.
            const Uint64 before = SDL_GetPerformanceCounter();
            audio.perform(c.call);
            const double ms = double(SDL_GetPerformanceCounter() - before) * 1000.0 / double(SDL_GetPerformanceFrequency());
            if (ms > longestCallMs) {
                longestCallMs = ms;
                longestCall = std::string(eng::nameOf(c.call.op)) + " " + c.call.file;
            }
        }
        // Play on to the end of the run, then let the last sound ring out.
        waitUntil(start + Uint64(std::llround((end + kTailSeconds) * 1000)));
    }
    MixFigures figures;
    if (!measure(argv[2], format, channels, rate, figures)) {
        std::fprintf(stderr, "veltrane_mixreplay: cannot read the mix in %s\n", argv[2]);
        return 2;
    }
    const double peakDb = figures.peak > 0 ? 20 * std::log10(figures.peak) : -200;
    const bool clean = figures.clipped == 0 && peakDb < kPeakBoundDb;
    std::printf("mix: %.1f s, peak %.2f dBFS, %ld clipped samples (bound: below %.0f dBFS, none clipped)%s\n",
                figures.seconds, peakDb, figures.clipped, kPeakBoundDb, clean ? "" : "  FAILS");
    std::printf("longest audio call: %.0f ms (%s)\n", longestCallMs, longestCall.c_str());
    return clean ? 0 : 1;
}
