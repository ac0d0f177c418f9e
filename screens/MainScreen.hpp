#pragma once
// The title screen and hub of the game: an animated title over a painted background
// and five buttons (share, play, exit, sound, more games). The buttons are plain
// pictures; the screen's own touch handler decides what a touch hits, by five
// invisible hit areas behind the background.
//
// Members that hold nodes are plain pointers into this layer's scene, which owns them.
#include <array>
#include <memory>

#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"

namespace screens {

class MainScreen : public game::Screen {
public:
    static constexpr game::ScreenId kId = game::ScreenId::MainScreen;
    MainScreen() : Screen(kId) {}

    // A new scene holding a new main screen, built at once; null if the build failed.
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<MainScreen>(); }

    // The screen build; false when the layer could not be built.
    bool init();

    bool onTouchBegan(const eng::Touch& touch) override;
    void touchTargets(std::vector<eng::TouchTarget>& out) const override;
    // Taps the exit button: its hit area is what a tap is tested against.
    void onBackKey() override;

    void show_particals(float dt);
    void Share_btn_call();
    void Play_btn_call();
    void Exit_btn_call();
    void Sound_btn_call();
    void More_btn_call();
    // What a hit on more games runs: an advertisement, then More_btn_call.
    void openMoreGames();

    eng::Sprite* Bg_sp = nullptr;
    eng::Sprite* Empty_1_sp = nullptr;
    eng::Sprite* Empty_2_sp = nullptr;
    eng::Sprite* Share_btn_sp = nullptr;
    eng::Sprite* Play_btn_sp = nullptr;
    eng::Sprite* Exit_btn_sp = nullptr;
    eng::Sprite* Sound_btn_sp = nullptr;
    eng::Sprite* More_btn_sp = nullptr;
    // Hit areas of share, play, exit, sound and more games, indexed 1 to 5 (0 unused).
    std::array<eng::Sprite*, 6> Touch_area_sp{};
    eng::Sprite* MS_Text_1_sp = nullptr;
    eng::Sprite* MS_Text_2_sp = nullptr;
    eng::Sprite* MS_Text_3_sp = nullptr;
    // Null until show_particals runs.
    eng::ParticleSystem* Text_particle_1 = nullptr;
    eng::ParticleSystem* Text_particle_2 = nullptr;
    eng::ParticleSystem* Text_particle_3 = nullptr;
    eng::ParticleSystem* Bg_particle = nullptr;

private:
    void addButtonsAndDecorations();
    void addTitles();
    void addHitAreas();
    void showSoundState();
    // The short squash-and-restore played on a button that was hit.
    void press(eng::Sprite& button);
};

} // namespace screens
