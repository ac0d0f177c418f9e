/*
 * Builds silence by filling the buffer with zeros and copying one header to the start of each
 * frame; one second comes to 38 frames.
 */
#include "Mp3.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

std::vector<std::uint8_t> silentMp3(double seconds) {
    static constexpr std::uint8_t kHeader[] = {0xFF, 0xFB, 0x90, 0x64};
    long frames = std::max(1L, std::lround(seconds * kMp3SampleRate / kMp3SamplesPerFrame));
    std::vector<std::uint8_t> out(size_t(frames) * kMp3FrameBytes, 0);
    for (long i = 0; i < frames; ++i) std::copy(kHeader, kHeader + 4, out.begin() + i * kMp3FrameBytes);
    return out;
}

} // namespace assetgen
