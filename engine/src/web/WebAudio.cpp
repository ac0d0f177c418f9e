#include "WebAudio.hpp"

extern "C" void vt_audio(int op, const char* path, int loop, float volume, float pitch, float pan, float gain);

namespace eng {

void WebAudio::perform(const AudioCall& call)
{
    const std::string path = call.file.empty() ? std::string() : m_assets.pathOf(call.file);
    vt_audio(static_cast<int>(call.op), path.empty() ? nullptr : path.c_str(), call.loop ? 1 : 0, call.volume,
             call.pitch, call.pan, call.gain);
}

} // namespace eng
