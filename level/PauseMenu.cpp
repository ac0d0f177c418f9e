/*
 * Builds the pause button, the pause popup and the two game-over buttons, and keeps pointers to
 * the most recent ones. build, open and openGameOverButtons each overwrite m_group, and the last
 * two also overwrite m_restart and m_home, so what a getter returns depends on which ran last.
 * Nothing is deleted on the way: close only moves buttons.
 */
#include "level/PauseMenu.hpp"

#include "game/Grow.hpp"
#include "level/Hud.hpp"
#include "level/Popups.hpp"

namespace level {

void PauseMenu::build(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction onPause)
{
    m_group = hud::addButton(layer, space, "Pause.png", std::move(onPause), "Pause_item", m_pauseButton, "Pause_menu",
                             space.at(948, 54));
}

void PauseMenu::open(eng::Node& layer, const game::DesignSpace& space, Actions actions)
{
    // Shown at once at full size: unlike the other popups it has no grow-in.
    auto group = std::make_unique<eng::ButtonGroup>();
    m_picture = popup::addButton(*group, space, {.picture = "Pause_Bg.png", .at = {512, 384}, .name = "Pause_Bg_item"});
    m_resume = popup::addButton(*group, space, {
        .picture = "Pause_Resume.png", .action = std::move(actions.resume), .at = {330, 360},
        .name = "Pause_Resume_item"});
    m_restart = popup::addButton(*group, space, {
        .picture = "Pause_Restart.png", .action = std::move(actions.restart), .at = {665, 370},
        .name = "Pause_Restart_item"});
    m_home = popup::addButton(*group, space, {
        .picture = "Pause_Home.png", .action = std::move(actions.home), .at = {500, 200}, .name = "Pause_Home_item"});
    // From here m_group is the popup's group; the pause button's own group stays in the layer, and
    // m_pauseButton still names the button.
    m_group = popup::attach(layer, std::move(group), space, "Pause_menu");
}

// Acts on the buttons the members name at this moment, so it has to run before another popup takes
// over m_resume, m_restart or m_home.
void PauseMenu::close(const game::DesignSpace& space)
{
    popup::moveWithin(m_picture, space, popup::kFarAway);
    popup::moveWithin(m_resume, space, popup::kFarAway);
    popup::moveWithin(m_restart, space, popup::kFarAway);
    popup::moveWithin(m_home, space, popup::kFarAway);
}

void PauseMenu::openGameOverButtons(eng::Node& layer, const game::DesignSpace& space, eng::ButtonAction restart,
                                    eng::ButtonAction home)
{
    auto group = std::make_unique<eng::ButtonGroup>();
    // Restart sits at 330, 360, where the pause popup has its Resume; m_picture and m_resume keep
    // their earlier values.
    m_restart = popup::addButton(*group, space, {
        .picture = "Pause_Restart.png", .action = std::move(restart), .at = {330, 360}, .scale = 0,
        .name = "Pause_Restart_item"});
    game::growIn(*m_restart);
    m_home = popup::addButton(*group, space, {
        .picture = "Pause_Home.png", .action = std::move(home), .at = {665, 365}, .scale = 0,
        .name = "Pause_Home_item"});
    game::growIn(*m_home);
    m_group = popup::attach(layer, std::move(group), space, "Pause_menu");
}

} // namespace level
