/*
 * Turns each audio request into an AudioCall and hands it to the backend at once, keeping no
 * playback state here. A file named for music or an effect is first checked with the asset
 * library, but the call goes out whatever the check finds, so the backend has to cope with files
 * that are missing or unusable.
 */
#include "engine/Audio.hpp"

#include "engine/Assets.hpp"

namespace eng {

// The verdict is dropped; the check matters here for its diag line.
void AudioEngine::check(std::string_view file) { m_assets.checkSound(file); }

void AudioEngine::playMusic(std::string_view file, bool loop)
{
    check(file);
    AudioCall call{.op = "music_play", .file = std::string(file), .loop = loop};
    m_backend.perform(call);
}

void AudioEngine::stopMusic() { m_backend.perform(AudioCall{.op = "music_stop"}); }
void AudioEngine::pauseMusic() { m_backend.perform(AudioCall{.op = "music_pause"}); }
void AudioEngine::resumeMusic() { m_backend.perform(AudioCall{.op = "music_resume"}); }

void AudioEngine::setMusicVolume(float volume)
{
    m_backend.perform(AudioCall{.op = "music_volume", .volume = volume});
}

void AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain)
{
    m_assets.checkEffect(file);
    m_backend.perform(AudioCall{.op = "effect_play", .file = std::string(file), .loop = loop,
                                .pitch = pitch, .pan = pan, .gain = gain});
}

void AudioEngine::stopAllEffects() { m_backend.perform(AudioCall{.op = "effects_stop"}); }

void AudioEngine::setEffectsVolume(float volume)
{
    m_backend.perform(AudioCall{.op = "effects_volume", .volume = volume});
}

} // namespace eng
