#include "SdlAudio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace eng {
namespace {

int mixerVolume(float unit) { return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Music never starts or stops on a jump: it fades in and out over a few of the
// mixer's buffers (the mixer steps its music volume once a buffer).
constexpr int kMusicFadeInMs = 40;
constexpr int kMusicFadeOutMs = 90;

// A fade-out that has not ended by then (a stalled device) is cut short.
constexpr Uint32 kMusicFadeOutLimitMs = kMusicFadeOutMs + 200;

// Effects stopped all at once end on a short fade rather than mid-wave.
constexpr int kEffectsStopFadeMs = 12;

void fadeOutMusic()
{
    if (Mix_PlayingMusic() && !Mix_PausedMusic() && Mix_FadingMusic() != MIX_FADING_OUT)
        Mix_FadeOutMusic(kMusicFadeOutMs);
}

} // namespace

SdlAudio::SdlAudio(AssetLibrary& assets, bool openNow) : m_assets(assets)
{
    if (openNow) open();
}

void SdlAudio::open()
{
    if (m_tried) return;
    m_tried = true;
    std::vector<AudioCall> pending = std::move(m_pending);
    m_pending.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        diag("audio", "no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        diag("audio", "cannot open the audio device (%s); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(16);
    m_open = true;
    // What the game asked for before the device was open.
    for (const AudioCall& call : pending) perform(call);
}

SdlAudio::~SdlAudio()
{
    if (!m_open) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, music] : m_music) {
        if (music) Mix_FreeMusic(music);
    }
    for (auto& [file, chunk] : m_chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudio::music(const std::string& file)
{
    auto it = m_music.find(file);
    if (it != m_music.end()) return it->second;
    // Streamed as it plays: never decoded whole, whatever its length.
    Mix_Music* loaded = m_assets.exists(file) ? Mix_LoadMUS(m_assets.pathOf(file).c_str()) : nullptr;
    if (!loaded && m_assets.exists(file)) diag("audio", "cannot decode music %s: %s", file.c_str(), Mix_GetError());
    m_music.emplace(file, loaded);
    return loaded;
}

Mix_Chunk* SdlAudio::chunk(const std::string& file)
{
    auto it = m_chunks.find(file);
    if (it != m_chunks.end()) return it->second;
    // Decoded whole, so only once the assets found it short enough and within the budget.
    const bool admitted = m_assets.checkEffect(file);
    Mix_Chunk* loaded = admitted ? Mix_LoadWAV(m_assets.pathOf(file).c_str()) : nullptr;
    if (!loaded && admitted) diag("audio", "cannot decode sound %s: %s", file.c_str(), Mix_GetError());
    m_chunks.emplace(file, loaded);
    return loaded;
}

void SdlAudio::update()
{
    if (!m_nextMusic) return;
    const bool fading = Mix_FadingMusic() == MIX_FADING_OUT && Mix_PlayingMusic();
    if (fading && SDL_GetTicks() - m_fadeOutSince < kMusicFadeOutLimitMs) return;
    startNextMusic();
}

void SdlAudio::startNextMusic()
{
    if (Mix_PlayingMusic()) Mix_HaltMusic();
    Mix_FadeInMusic(m_nextMusic, m_nextLoops, kMusicFadeInMs);
    m_nextMusic = nullptr;
    m_fadeOutSince = 0;
}

void SdlAudio::perform(const AudioCall& call)
{
    if (!m_open) {
        // Effects are over before the device opens; the rest is state to carry over.
        if (!m_tried && call.op != AudioOp::EffectPlay && call.op != AudioOp::EffectsStop) m_pending.push_back(call);
        return;
    }
    switch (call.op) {
    case AudioOp::MusicPlay: {
        Mix_Music* m = music(call.file);
        if (!m) return;
        m_nextMusic = m;
        m_nextLoops = call.loop ? -1 : 1;
        if (Mix_PlayingMusic() && !Mix_PausedMusic()) {
            // The old music has to fade out before the new one starts; update() starts
            // it then, so that the game's frame does not wait for the fade.
            fadeOutMusic();
            if (m_fadeOutSince == 0) m_fadeOutSince = SDL_GetTicks() | 1;
        } else {
            startNextMusic();
        }
        break;
    }
    case AudioOp::MusicStop:
        m_nextMusic = nullptr;
        if (Mix_PausedMusic()) Mix_HaltMusic(); // silent already
        else fadeOutMusic();
        break;
    case AudioOp::MusicPause:
        if (m_nextMusic) startNextMusic();
        Mix_PauseMusic();
        break;
    case AudioOp::MusicResume: Mix_ResumeMusic(); break;
    case AudioOp::MusicVolume: Mix_VolumeMusic(mixerVolume(call.volume)); break;
    case AudioOp::EffectPlay: {
        Mix_Chunk* c = chunk(call.file);
        if (!c) return;
        const int channel = Mix_PlayChannel(-1, c, call.loop ? -1 : 0);
        if (channel < 0) return;
        Mix_Volume(channel, mixerVolume(m_effectsVolume * call.gain));
        // Pan -1 (left) to 1 (right); the pitch is always 1 in this game.
        const float pan = std::clamp(call.pan, -1.0f, 1.0f);
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - pan))),
                       static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + pan))));
        break;
    }
    case AudioOp::EffectsStop: Mix_FadeOutChannel(-1, kEffectsStopFadeMs); break;
    case AudioOp::EffectsVolume:
        m_effectsVolume = std::clamp(call.volume, 0.0f, 1.0f);
        Mix_Volume(-1, mixerVolume(m_effectsVolume));
        break;
    }
}

} // namespace eng
