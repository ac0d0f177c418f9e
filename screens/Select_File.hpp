#pragma once
// The agency selection screen: the police or the FBI, then the level of the chosen
// case (Select_Level). Both choices start the same level: the police fades over one
// second, the FBI cuts at once. The two choices are plain pictures tested by their
// boxes; a moving finger drags the background particle emitter.
//
// Members that hold nodes are plain pointers into this layer's scene, which owns them.
#include <memory>

#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"

namespace screens {

class Select_File : public game::Screen {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Select_File;
    Select_File() : Screen(kId) {}

    // A new scene holding a new agency selection screen, built at once; null if the
    // build failed.
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Select_File>(); }

    // The screen build; false when the layer could not be built.
    bool init();

    bool onTouchBegan(const eng::Touch& touch) override;
    void touchTargets(std::vector<eng::TouchTarget>& out) const override;
    void onTouchMoved(const eng::Touch& touch) override;
    // No button goes back from here: back is a new case selection through the same
    // one-second fade that came here.
    void onBackKey() override;

    eng::Sprite* Bg_sp = nullptr;
    eng::ParticleSystem* Bg_particle = nullptr;
    eng::Sprite* Cops_sp = nullptr;
    eng::Sprite* Fbi_sp = nullptr;

private:
    // Restarts the menu music, pulses the choice and starts the level of Select_Level,
    // through a one-second fade or at once.
    void choose(eng::Sprite& choice, bool fade);
};

} // namespace screens
