/*
 * Runs the hint button, the count label and the popup for when no hints are left. The count lives
 * in the global HINTS: take lowers and stores it, but the label follows only when showCount is
 * called. openPopup returns the popup's Resume instead of keeping it, and the caller passes a
 * Resume back to closePopup or putPopupAside; the picture and Home are members that name the
 * latest popup's.
 */
#include "level/Hints.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/Globals.hpp"
#include "game/Grow.hpp"
#include "level/Hud.hpp"
#include "level/Popups.hpp"

namespace level {

void Hints::buildButton(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction onPress)
{
    m_group = hud::addButton(layer, space, "Hint.png", std::move(onPress), "Hint_item", m_button, "Hint_menu",
                             space.at(76, 55));
}

void Hints::buildCount(eng::Node& layer, const game::DesignSpace& space)
{
    // The formatted string is a temporary, but it lives until this whole statement ends, which
    // covers the addLabel call.
    m_count = hud::addLabel(layer, space, {.text = eng::formatString("%d", HINTS).c_str(), .size = 30,
                                           .name = "Hint_Count_lbl", .at = space.at(66, 70), .scaled = false,
                                           .z = 10});
}

bool Hints::take()
{
    // Tested before the decrement, so the count stops at zero: with 1 left this call returns true
    // and leaves 0, and the next returns false.
    if (HINTS <= 0) return false;
    --HINTS;
    // Written out at once and deliberately not read back.
    eng::SettingsStore& store = eng::engine().settings();
    store.setInt(keys::get_Hints, HINTS);
    store.flush();
    return true;
}

// Needs buildCount first, as m_count is null until then.
void Hints::showCount() { m_count->setText(eng::formatString("%d", HINTS)); }

eng::ImageButton* Hints::openPopup(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction resume,
                                   eng::ButtonAction home)
{
    auto group = std::make_unique<eng::ButtonGroup>();
    m_popupPicture = popup::addButton(*group, space, {
        .picture = "Out_Of_Hint_sp.png", .at = {512, 384}, .scale = 0, .name = "Out_Of_Hint_item"});
    game::growIn(*m_popupPicture);
    eng::ImageButton* resumeButton = popup::addButton(*group, space, {
        .picture = "Pause_Resume.png", .action = std::move(resume), .at = {330, 360}, .scale = 0,
        .name = "Pause_Resume_item"});
    game::growIn(*resumeButton);
    m_popupHome = popup::addButton(*group, space, {
        .picture = "Pause_Home.png", .action = std::move(home), .at = {665, 365}, .scale = 0,
        .name = "Out_Of_Hint_Home_item"});
    game::growIn(*m_popupHome);
    // Handed over last: the move empties `group`, so the buttons have to be in it by now.
    m_popup = popup::attach(layer, std::move(group), space, "Out_Of_Hint_menu");
    return resumeButton;
}

void Hints::closePopup(const game::DesignSpace& space, eng::ImageButton* resume)
{
    popup::moveWithin(m_popupPicture, space, popup::kFarAway);
    popup::moveWithin(resume, space, popup::kFarAway);
    popup::moveWithin(m_popupHome, space, popup::kFarAway);
}

// Unlike closePopup, this moves the group as well as its buttons.
void Hints::putPopupAside(const game::DesignSpace& space, eng::ImageButton* resume)
{
    popup::moveWithin(m_popupPicture, space, {1512, 384});
    popup::moveWithin(resume, space, {1500, 500});
    popup::moveWithin(m_popupHome, space, {1500, 400});
    popup::moveWithin(m_popup, space, {1111112, 5});
}

// Found in the popup's own group: the shared Resume may be the pause popup's by now.
// A closed popup's buttons were moved far off the screen.
eng::ImageButton* Hints::shownResume(eng::Size view) const
{
    if (!m_popup) return nullptr;
    for (const auto& child : m_popup->children()) {
        auto* button = dynamic_cast<eng::ImageButton*>(child.get());
        if (!button || button->name() != "Pause_Resume_item") continue;
        const eng::Rect box = button->worldBox();
        // Any overlap with the view counts: a box from x -20 to 10 passes that test, one that
        // starts exactly at view.width does not.
        const bool onScreen = box.x1 > 0 && box.y1 > 0 && box.x0 < view.width && box.y0 < view.height;
        return onScreen ? button : nullptr;
    }
    return nullptr;
}

} // namespace level
