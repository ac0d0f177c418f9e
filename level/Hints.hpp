#pragma once
// The hint button, the hint count and the out-of-hints popup. The hints left are the
// game-wide HINTS (three at every level build); taking one writes the new count out
// at once. Where a hint points is the level's to say: it knows the objects.
//
// Buttons, groups and the label are nodes of the layer, which owns them.
#include "engine/scene/Button.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/Node.hpp"
#include "engine/core/Types.hpp"
#include "game/Game.hpp"

namespace level {

class Hints {
public:
    // The hint button in its group at the bottom left and, separately, the count
    // (deliberately not scaled: it keeps its font size on every screen).
    void buildButton(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction onPress);
    void buildCount(eng::Node& layer, const game::DesignSpace& space);

    // Takes a hint: false, with nothing spent or stored, when none is left.
    bool take();
    // The count label shows the hints left.
    void showCount();

    // The out-of-hints popup: its picture (taking the touches on it, no action), its
    // Resume and its Home, growing in. Returns the Resume.
    eng::ImageButton* openPopup(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction resume,
                                eng::ButtonAction home);
    // Resume: the popup's picture, `resume` and its Home far off the screen. `resume`
    // is whichever popup's Resume was built last, not necessarily this popup's.
    void closePopup(const game::DesignSpace& space, eng::ImageButton* resume);
    // Case 1's Home: the popup and its group moved off the screen each to its own place.
    void putPopupAside(const game::DesignSpace& space, eng::ImageButton* resume);
    // The latest popup's Resume while it is on the view; null otherwise.
    eng::ImageButton* shownResume(eng::Size view) const;

    eng::ImageButton* Hint_item() const { return m_button; }
    eng::ButtonGroup* Hint_menu() const { return m_group; }
    eng::Label* Hint_Count_lbl() const { return m_count; }
    eng::ImageButton* Out_Of_Hint_item() const { return m_popupPicture; }
    eng::ImageButton* Out_Of_Hint_Home_item() const { return m_popupHome; }
    eng::ButtonGroup* Out_Of_Hint_menu() const { return m_popup; }

private:
    eng::ImageButton* m_button = nullptr;
    eng::ButtonGroup* m_group = nullptr;
    eng::Label* m_count = nullptr;
    eng::ImageButton* m_popupPicture = nullptr;
    eng::ImageButton* m_popupHome = nullptr;
    eng::ButtonGroup* m_popup = nullptr;
};

} // namespace level
