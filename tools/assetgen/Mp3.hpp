#pragma once
// Silent MP3: a run of MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, joint stereo.
// Each frame is its 4-byte header and zero bytes up to 417 bytes; all-zero side
// information decodes to 1152 samples of silence.
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kMp3FrameBytes = 417;      // 144 * 128000 / 44100, no padding
constexpr int kMp3SamplesPerFrame = 1152;
constexpr int kMp3SampleRate = 44100;

// At least one frame; as many as come closest to the wanted length.
std::vector<std::uint8_t> silentMp3(double seconds);

} // namespace assetgen
