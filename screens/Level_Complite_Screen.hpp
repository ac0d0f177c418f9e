#pragma once
// The case solved screen: the guilty man of the case walks into the jail between its
// two layers, a policeman stands by, and 1.2 s in a guilty stamp slams down. Next
// leads on to the next case (or home once every case is open); Home goes home.
//
// Members that hold nodes are plain pointers into this layer's scene, which owns them.
#include <memory>

#include "engine/scene/Button.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"

namespace screens {

class Level_Complite_Screen : public game::Screen {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Level_Complite_Screen;
    Level_Complite_Screen() : Screen(kId) {}

    // A new scene holding a new case solved screen, built at once; null if the build
    // failed.
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Level_Complite_Screen>(); }

    // The screen build; false when the layer could not be built.
    bool init();

    // The guilty stamp: shown at seven times its size and shrunk to its natural size.
    void Enter_Gultiy_text(float dt);
    // Next: stores the next case by Get_Level_No and leads on at once.
    void Go_to_Next(eng::ImageButton& sender);
    // Home: to a new main screen at once; stores nothing.
    void clickedHomePopup(eng::ImageButton& sender);
    // Taps Home.
    void onBackKey() override;

    eng::Sprite* Cop_sp = nullptr;
    // Null when the stored case is outside 1 to 5.
    eng::Sprite* Gilty_man_sp = nullptr;
    eng::Sprite* Jail_Bg_sp = nullptr;
    eng::Sprite* Jail_Bg_transparnt_sp = nullptr;
    // Null until Enter_Gultiy_text runs.
    eng::Sprite* Gulity_Type_sp = nullptr;
    eng::ImageButton* Home_btn = nullptr;
    eng::ImageButton* Next_lvl_btn = nullptr;
    eng::ButtonGroup* Level_Complite_menu = nullptr;

private:
    void addGuiltyMan();
    void addButtons();
    std::unique_ptr<eng::ImageButton> makeButton(const char* picture, eng::ButtonAction action, float x, float y,
                                                 const char* name);
};

} // namespace screens
