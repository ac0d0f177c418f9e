#pragma once
// The exit confirmation: a dialog and two buttons grow onto the screen; yes ends the
// application, no goes back to a fresh main screen. Unlike the other menu screens it
// uses the engine's image buttons; its touch handling is the screen base's (claim, log
// the end).
#include <memory>

#include "engine/scene/Button.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"

namespace screens {

class Exit_File : public game::Screen {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Exit_File;
    Exit_File() : Screen(kId) {}

    // A new scene holding a new exit confirmation, built at once; null if the build failed.
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Exit_File>(); }

    // The screen build; false when the layer could not be built.
    bool init();

    // Yes: ends the engine, then the process with status 0.
    void menuCloseCallback(eng::ImageButton& sender);
    // No: back to a new main screen.
    void Resume_game(eng::ImageButton& sender);
    // Taps No.
    void onBackKey() override;

    eng::Sprite* Exit_Bg_sp = nullptr;
    eng::ImageButton* Exit_Yes_btn = nullptr;
    eng::ImageButton* Exit_No_btn = nullptr;
    eng::ButtonGroup* Exit_menu = nullptr;

private:
    std::unique_ptr<eng::ImageButton> makeButton(const char* picture, eng::ButtonAction action, float x, float y,
                                                 const char* name);
};

} // namespace screens
