#pragma once
// Sound through SDL_mixer: one music channel and effects on the mixer's channels.
// Without an audio device the game runs silent. Every sound file is decoded once.
// The device opens at once, or (openNow false) only when open() is called: the
// desktop opens it after the first frame is shown, as opening can take a tenth of a
// second. What the game asked for until then is played from there on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/backend/Audio.hpp"

namespace eng {

class SdlAudio final : public AudioBackend {
public:
    explicit SdlAudio(AssetLibrary& assets, bool openNow = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void open();
    bool isOpen() const { return m_open; }
    void perform(const AudioCall& call) override;
    // Starts music asked for while the previous one was still fading out, once it
    // has; called once a turn of the loop.
    void update();
    bool isMusicWaiting() const { return m_nextMusic != nullptr; }

private:
    void startNextMusic();

    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);

    AssetLibrary& m_assets;
    bool m_open = false;
    bool m_tried = false;
    std::vector<AudioCall> m_pending;
    float m_effectsVolume = 1.0f;
    Mix_Music* m_nextMusic = nullptr;
    int m_nextLoops = 1;
    Uint32 m_fadeOutSince = 0; // SDL ticks (never 0) when the fade began; 0: none

    std::map<std::string, Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_chunks;
};

} // namespace eng
