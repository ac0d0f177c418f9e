#pragma once
// 16-bit PCM WAV writer: the hand-over format from the synthesiser to the encoder.
#include <string>

#include "Synth.hpp"

namespace assetgen {

// Writes the track as stereo, or mono when `mono` (the left channel). Samples are
// clipped to [-1, 1] and rounded. Returns false when the file cannot be written.
bool writeWav(const std::string& path, const Track& track, bool mono);

} // namespace assetgen
