/*
 * Forwards audio calls to the page, or queues them from hold() until release() sends them in
 * order.
 */
#include "WebAudio.hpp"

extern "C" void vt_audio(int op, const char* path, int loop, float volume, float pitch, float pan, float gain);

namespace eng {

void WebAudio::perform(const AudioCall& call)
{
    if (m_held) {
        m_waiting.push_back(call);
        return;
    }
    send(call);
}

void WebAudio::release()
{
    m_held = false;
    std::vector<AudioCall> waiting;
    waiting.swap(m_waiting);
    for (const AudioCall& call : waiting) send(call);
}

void WebAudio::send(const AudioCall& call)
{
    // Kept in a local so the pointer stays valid during vt_audio; a call without a file passes
    // null.
    const std::string path = call.file.empty() ? std::string() : m_assets.pathOf(call.file);
    vt_audio(static_cast<int>(call.op), path.empty() ? nullptr : path.c_str(), call.loop ? 1 : 0, call.volume,
             call.pitch, call.pan, call.gain);
}

} // namespace eng
