#pragma once
// The title screen and hub of the game: an animated title over a painted background
// and five buttons (share, play, exit, sound, more games). The buttons are plain
// pictures; the screen's own touch handler decides what a touch hits, by five
// invisible hit areas behind the background.
//
// Members that hold nodes are plain pointers into this layer's scene, which owns them.
#include <array>
#include <memory>

#include "engine/Node.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"

namespace screens {

class MainScreen : public eng::Layer {
public:
    // A new scene holding a new main screen, built at once; null if the build failed.
    static std::unique_ptr<eng::Scene> createScene();

    std::string_view className() const override { return "MainScreen"; }
    void reportState(eng::JsonWriter& out) const override;

    // The screen build; false when the layer could not be built.
    bool init();

    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);

    void show_particals(float dt);
    void Share_btn_call();
    void Play_btn_call();
    void Exit_btn_call();
    void Sound_btn_call();
    void More_btn_call();
    // What a hit on more games runs: an advertisement, then More_btn_call.
    void openMoreGames();

    // Horizontal and vertical design-space factors (visible size / 1024 x 768).
    float Scale_X = 0;
    float Scale_Y = 0;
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
    eng::Sprite* addPicture(const char* picture, float x, float y, int z, const char* name);
};

} // namespace screens
