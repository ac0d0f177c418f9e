#pragma once
// The exit confirmation: a dialog and two buttons grow onto the screen; yes ends the
// application, no goes back to a fresh main screen. Unlike the other menu screens it
// uses the engine's image buttons; its own touch handler only claims touches and logs
// their end.
#include <memory>

#include "engine/Button.hpp"
#include "engine/Node.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"

namespace screens {

class Exit_File : public eng::Layer {
public:
    // A new scene holding a new exit confirmation, built at once; null if the build failed.
    static std::unique_ptr<eng::Scene> createScene();

    std::string_view className() const override { return "Exit_File"; }
    void reportState(eng::JsonWriter& out) const override;

    // The screen build; false when the layer could not be built.
    bool init();

    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);

    // Yes: ends the engine, then the process with status 0.
    void menuCloseCallback(eng::ImageButton& sender);
    // No: back to a new main screen.
    void Resume_game(eng::ImageButton& sender);

    // Horizontal and vertical design-space factors (visible size / 1024 x 768).
    float Scale_X = 0;
    float Scale_Y = 0;
    eng::Sprite* Exit_Bg_sp = nullptr;
    eng::ImageButton* Exit_Yes_btn = nullptr;
    eng::ImageButton* Exit_No_btn = nullptr;
    eng::ButtonGroup* Exit_menu = nullptr;

private:
    std::unique_ptr<eng::ImageButton> makeButton(const char* picture, eng::ButtonAction action, float x, float y,
                                                 const char* name);
};

} // namespace screens
