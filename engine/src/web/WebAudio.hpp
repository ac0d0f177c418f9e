#pragma once
// The engine's audio calls played through Web Audio (library_audio.js). Music asked
// for before the player's first gesture starts on that gesture.
#include "engine/assets/Assets.hpp"
#include "engine/backend/Audio.hpp"

#include <vector>

namespace eng {

class WebAudio final : public AudioBackend {
public:
    explicit WebAudio(AssetLibrary& assets) : m_assets(assets) {}
    void perform(const AudioCall& call) override;
    // While the first scene is built the calls wait, in order, and go to the page in a
    // task of their own: the build's task stays short. Nothing is heard before the first
    // frame anyway.
    void hold() { m_held = true; }
    void release();

private:
    void send(const AudioCall& call);

    AssetLibrary& m_assets;
    bool m_held = false;
    std::vector<AudioCall> m_waiting;
};

} // namespace eng
