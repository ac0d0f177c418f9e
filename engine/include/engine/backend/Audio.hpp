#pragma once
// The audio engine: one music channel (looping or not) and any number of effects.
// The game talks to AudioEngine; a backend does the playing. A sound file that is
// missing is reported once and the call then does nothing audible.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class AssetLibrary;

// What an audio call does. The numbers are also those the browser's sound library
// (library_audio.js) takes, named there once in the same order.
enum class AudioOp : int {
    MusicPlay = 0,
    MusicStop = 1,
    MusicPause = 2,
    MusicResume = 3,
    MusicVolume = 4,
    EffectPlay = 5,
    EffectsStop = 6,
    EffectsVolume = 7,
};

// The operation's name in the runner's output: "music_play", "effects_stop"...
std::string_view nameOf(AudioOp op);
// The operation of that name; none for a name that is not one.
std::optional<AudioOp> audioOpNamed(std::string_view name);

// One call to the audio backend.
struct AudioCall {
    AudioOp op = AudioOp::MusicStop;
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
