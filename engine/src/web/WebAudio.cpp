/*
 * Passes the engine's audio calls to the page's vt_audio, sending each operation as its index in
 * kOps, so "effect_play" goes out as 5. A name that is not in the table is dropped without a
 * message.
 */
#include "WebAudio.hpp"

#include <array>
#include <string_view>

extern "C" void vt_audio(int op, const char* path, int loop, float volume, float pitch, float pan, float gain);

namespace eng {
namespace {

// The order library_audio.js numbers them in.
constexpr std::array<std::string_view, 8> kOps = {"music_play", "music_stop",  "music_pause",  "music_resume",
                                                  "music_volume", "effect_play", "effects_stop", "effects_volume"};

} // namespace

void WebAudio::perform(const AudioCall& call)
{
    for (std::size_t op = 0; op < kOps.size(); ++op) {
        if (kOps[op] != call.op) continue;
        const std::string path = call.file.empty() ? std::string() : m_assets.pathOf(call.file);
        // A call without a file sends a null path.
        vt_audio(static_cast<int>(op), path.empty() ? nullptr : path.c_str(), call.loop ? 1 : 0, call.volume,
                 call.pitch, call.pan, call.gain);
        return;
    }
}

} // namespace eng
