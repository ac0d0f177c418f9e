/*
 * Builds a complete PCM WAV file in memory, a 44-byte header followed by interleaved 16-bit
 * samples, and writes it to disk in one go.
 */
#include "Wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace assetgen {
namespace {

// Appends the low `bytes` bytes of the value, least significant first, as RIFF wants: 0x1234 in 2
// bytes gives 0x34, then 0x12.
void put(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

bool writeWav(const std::string& path, const Track& track, bool mono) {
    const std::uint32_t channels = mono ? 1 : 2, frames = std::uint32_t(track.frames());
    const std::uint32_t dataBytes = frames * channels * 2;
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // This size leaves out the RIFF tag and itself, 8 bytes, hence 44 - 8 = 36.
    put(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, channels, 2);
    put(out, kSampleRate, 4);
    put(out, kSampleRate * channels * 2, 4);
    put(out, channels * 2, 2);
    put(out, 16, 2);
    putTag(out, "data");
    put(out, dataBytes, 4);
    auto sample = [&](float value) {
        long s = std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
        // The cast keeps the two's complement bits: -1.0 becomes -32767, stored as 0x8001.
        put(out, std::uint32_t(std::int32_t(s)) & 0xFFFF, 2);
    };
    for (std::uint32_t i = 0; i < frames; ++i) {
        sample(track.left[i]);
        if (!mono) sample(track.right[i]);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    file.close();
    return !file.fail();
}

} // namespace assetgen
