#pragma once
// The audio engine: one music channel (looping or not) and any number of effects.
// The game talks to AudioEngine; a backend does the playing. A sound file that is
// missing is reported once and the call then does nothing audible.
#include <string>
#include <string_view>

namespace eng {

class AssetLibrary;

// One call, as the runner prints it.
struct AudioCall {
    std::string op; // music_play, music_stop, music_pause, music_resume, music_volume,
                    // effect_play, effects_stop, effects_volume
    std::string file;
    bool loop = false;
    float volume = 0;
    float pitch = 1, pan = 0, gain = 1;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void perform(const AudioCall& call) = 0;
};

class AudioEngine {
public:
    AudioEngine(AudioBackend& backend, AssetLibrary& assets) : m_backend(backend), m_assets(assets) {}

    void playMusic(std::string_view file, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);

    void playEffect(std::string_view file, bool loop, float pitch, float pan, float gain);
    void stopAllEffects();
    void setEffectsVolume(float volume);

private:
    void check(std::string_view file);

    AudioBackend& m_backend;
    AssetLibrary& m_assets;
};

} // namespace eng
