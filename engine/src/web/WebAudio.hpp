#pragma once
// The engine's audio calls played through Web Audio (library_audio.js). Music asked
// for before the player's first gesture starts on that gesture.
#include "engine/assets/Assets.hpp"
#include "engine/backend/Audio.hpp"

namespace eng {

class WebAudio final : public AudioBackend {
public:
    explicit WebAudio(AssetLibrary& assets) : m_assets(assets) {}
    void perform(const AudioCall& call) override;

private:
    AssetLibrary& m_assets;
};

} // namespace eng
