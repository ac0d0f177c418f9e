/*
 * Turns each music or effect request into one AudioCall and hands it to the backend's perform,
 * with file names checked against the assets beforehand. The two functions at the top translate
 * between an operation and its written name.
 */
#include "engine/backend/Audio.hpp"

#include "engine/assets/Assets.hpp"

namespace eng {

std::string_view nameOf(AudioOp op)
{
    switch (op) {
    case AudioOp::MusicPlay: return "music_play";
    case AudioOp::MusicStop: return "music_stop";
    case AudioOp::MusicPause: return "music_pause";
    case AudioOp::MusicResume: return "music_resume";
    case AudioOp::MusicVolume: return "music_volume";
    case AudioOp::EffectPlay: return "effect_play";
    case AudioOp::EffectsStop: return "effects_stop";
    case AudioOp::EffectsVolume: return "effects_volume";
    }
    return "unknown";
}

std::optional<AudioOp> audioOpNamed(std::string_view name)
{
    // Searches through nameOf, so the names are spelled in one place only. This relies on the
    // operations being numbered from 0 without gaps and EffectsVolume being the last; one added
    // after it would not be found.
    for (int op = 0; op <= static_cast<int>(AudioOp::EffectsVolume); ++op) {
        if (nameOf(static_cast<AudioOp>(op)) == name) return static_cast<AudioOp>(op);
    }
    return std::nullopt;
}

void AudioEngine::check(std::string_view file) { m_assets.checkSound(file); }

void AudioEngine::playMusic(std::string_view file, bool loop)
{
    check(file);
    // The call holds its own copy of the name, so it does not depend on the caller's view. Fields
    // not named here keep the defaults of AudioCall.
    AudioCall call{.op = AudioOp::MusicPlay, .file = std::string(file), .loop = loop};
    m_backend.perform(call);
}

void AudioEngine::stopMusic() { m_backend.perform(AudioCall{.op = AudioOp::MusicStop}); }
void AudioEngine::pauseMusic() { m_backend.perform(AudioCall{.op = AudioOp::MusicPause}); }
void AudioEngine::resumeMusic() { m_backend.perform(AudioCall{.op = AudioOp::MusicResume}); }

void AudioEngine::setMusicVolume(float volume)
{
    m_backend.perform(AudioCall{.op = AudioOp::MusicVolume, .volume = volume});
}

void AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain)
{
    // Effects have a check of their own, apart from the one for music, and it too runs before the
    // backend hears of the file.
    m_assets.checkEffect(file);
    m_backend.perform(AudioCall{.op = AudioOp::EffectPlay, .file = std::string(file), .loop = loop,
                                .pitch = pitch, .pan = pan, .gain = gain});
}

void AudioEngine::stopAllEffects() { m_backend.perform(AudioCall{.op = AudioOp::EffectsStop}); }

void AudioEngine::setEffectsVolume(float volume)
{
    m_backend.perform(AudioCall{.op = AudioOp::EffectsVolume, .volume = volume});
}

} // namespace eng
