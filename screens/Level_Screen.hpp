#pragma once
// The case selection screen: five case cards, the locked ones under a lock picture, a
// more-games button, a next button and a pulsing "coming soon" picture, over its own
// looping music. Cards and buttons are plain pictures; the screen's own touch handler
// decides what a touch hits, by seven invisible hit areas behind the background.
//
// Whether a case is open is kept in its card's opacity (255 open, 250 locked), fixed
// when the screen is built; the tap tests read it back.
//
// Members that hold nodes are plain pointers into this layer's scene, which owns them.
#include <array>
#include <memory>

#include "engine/input/TouchTargets.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"

namespace screens {

class Level_Screen : public game::Screen {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Level_Screen;
    Level_Screen() : Screen(kId) {}

    // A new scene holding a new case selection screen, built at once; null if the
    // build failed.
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Level_Screen>(); }

    // The screen build; false when the layer could not be built.
    bool init();

    bool onTouchBegan(const eng::Touch& touch) override;
    void touchTargets(std::vector<eng::TouchTarget>& out) const override;

    // Fades (1 s) to a new agency selection screen, which is built at this call.
    void Next_btn_call();
    // Asks for a Chartboost interstitial.
    void More_Btn_call();
    // No button goes back from here: back is a new main screen at once, the way the
    // main screen's play came here.
    void onBackKey() override;

    // The highest case whose card is open (1 when only case 1 is).
    int highestOpenCase() const;

    eng::Sprite* Bg_sp = nullptr;
    eng::Sprite* Coming_Soon_sp = nullptr;
    eng::Sprite* Case_1_sp = nullptr;
    eng::Sprite* Case_2_sp = nullptr;
    eng::Sprite* lock_Case_2_sp = nullptr;
    eng::Sprite* Case_3_sp = nullptr;
    eng::Sprite* lock_Case_3_sp = nullptr;
    eng::Sprite* Case_4_sp = nullptr;
    eng::Sprite* lock_Case_4_sp = nullptr;
    eng::Sprite* Case_5_sp = nullptr;
    eng::Sprite* lock_Case_5_sp = nullptr;
    eng::Sprite* More_Game_btn_sp = nullptr;
    eng::Sprite* Next_btn_sp = nullptr;
    // Hit areas of cases 1 to 5, more games and next, indexed 1 to 7 (0 unused).
    std::array<eng::Sprite*, 8> Touch_area_sp{};
    eng::ParticleSystem* Bg_particle = nullptr;

private:
    void addCards();
    void addHitAreas();
    void unlockCases();
    // Leads on with case k: the agency screen first, then the pulse on `pressed`, the
    // stored choice and the click.
    void caseTap(int k, eng::Sprite& pressed);
    void nextButtonTap();
    void moreGamesTap();
    // Scale to 1.1 x the factors and back, 0.1 s each way.
    void press(eng::Sprite& sprite);
    eng::Sprite* card(int k) const;
    std::array<eng::Rect, 8> areaBoxes(bool withMargins) const;
};

} // namespace screens
