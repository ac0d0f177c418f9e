#pragma once
// The pause button and the pause popup, and the popup buttons the level's other
// popups share with it: the game-over overlay's Restart and Home take the places of
// the pause popup's, the out-of-hints popup's Resume that of its Resume. Each place
// names the button of the popup built last; the buttons of an earlier popup stay in
// the scene (and may still answer) but are no longer named.
//
// Buttons and groups are nodes of the layer, which owns them.
#include "engine/scene/Button.hpp"
#include "engine/scene/Node.hpp"
#include "game/Game.hpp"

namespace level {

class PauseMenu {
public:
    // The pause button, in its group at the bottom right.
    void build(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction onPause);

    struct Actions {
        eng::ButtonAction resume;
        eng::ButtonAction restart;
        eng::ButtonAction home;
    };
    // The popup: its picture (taking the touches on it), Resume, Restart and Home,
    // shown at once at full size.
    void open(eng::Node& layer, const game::DesignSpace& space, Actions actions);
    // Moves the popup's named buttons far off the screen (they stay in the scene).
    void close(const game::DesignSpace& space);

    // The game-over overlay's Restart and Home, growing in from nothing, in a group
    // of their own that now takes the pause popup's place.
    void openGameOverButtons(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction restart,
                             eng::ButtonAction home);
    // Another popup's Resume takes the place of the pause popup's.
    void nameResume(eng::ImageButton* button) { m_resume = button; }

    eng::ImageButton* Pause_item() const { return m_pauseButton; }
    eng::ButtonGroup* Pause_menu() const { return m_group; }
    eng::ImageButton* Pause_Bg_item() const { return m_picture; }
    eng::ImageButton* Pause_Resume_item() const { return m_resume; }
    eng::ImageButton* Pause_Restart_item() const { return m_restart; }
    eng::ImageButton* Pause_Home_item() const { return m_home; }

private:
    eng::ImageButton* m_pauseButton = nullptr;
    eng::ButtonGroup* m_group = nullptr; // the pause button's at build
    eng::ImageButton* m_picture = nullptr;
    eng::ImageButton* m_resume = nullptr;
    eng::ImageButton* m_restart = nullptr;
    eng::ImageButton* m_home = nullptr;
};

} // namespace level
