// The pause popup and the ways out of a level.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/Game.hpp"
#include "game/ScreenId.hpp"
#include "level/Phase.hpp"
#include "level/Popups.hpp"

namespace level {
namespace {

constexpr double kFadeSeconds = 1.0;

eng::Director& director() { return eng::engine().director(); }

} // namespace

// The only place that turns the engine pause on; every way out turns it off first.
void Phase::Pause_btn_click(eng::ImageButton& /*sender*/)
{
    eng::log("Pause_btn_click_Click....");
    director().setPaused(true);
    game::playEffect(m_case.pauseSound);

    // Shown at once at full size: unlike the other popups it has no grow-in.
    const game::DesignSpace space{Scale_X, Scale_Y};
    auto group = std::make_unique<eng::ButtonGroup>();
    Pause_Bg_item = popup::addButton(*group, space, {
        .picture = "Pause_Bg.png", .at = {512, 384}, .name = "Pause_Bg_item"});
    Pause_Resume_item = popup::addButton(*group, space, {
        .picture = "Pause_Resume.png",
        .action = [this](eng::ImageButton& b) { Resume_game(b); },
        .at = {330, 360}, .name = "Pause_Resume_item"});
    Pause_Restart_item = popup::addButton(*group, space, {
        .picture = "Pause_Restart.png",
        .action = [this](eng::ImageButton& b) { restartgame(b); },
        .at = {665, 370}, .name = "Pause_Restart_item"});
    Pause_Home_item = popup::addButton(*group, space, {
        .picture = "Pause_Home.png",
        .action = [this](eng::ImageButton& b) { clickedHomePopup(b); },
        .at = {500, 200}, .name = "Pause_Home_item"});
    Pause_menu = popup::attach(*this, std::move(group), space, "Pause_menu");
}

void Phase::Resume_game(eng::ImageButton& /*sender*/)
{
    eng::log("restartgame"); // deliberately the same line as restartgame's
    director().setPaused(false);
    game::playEffect(m_case.resumeSound);
    const game::DesignSpace space{Scale_X, Scale_Y};
    popup::moveWithin(Pause_Bg_item, space, popup::kFarAway);
    popup::moveWithin(Pause_Resume_item, space, popup::kFarAway);
    popup::moveWithin(Pause_Restart_item, space, popup::kFarAway);
    popup::moveWithin(Pause_Home_item, space, popup::kFarAway);
}

void Phase::restartgame(eng::ImageButton& /*sender*/)
{
    eng::log("restartgame");
    director().setPaused(false);
    resetZoom();
    // Built at once: the new level resets HINTS and the score before this returns.
    std::unique_ptr<eng::Scene> fresh = newLevelScene();
    if (fresh && m_case.restartFades) {
        director().replaceSceneWithFade(std::move(fresh), kFadeSeconds);
    } else if (fresh) {
        director().replaceScene(std::move(fresh));
    }
    game::playEffect(m_case.restartSound);
}

void Phase::clickedHomePopup(eng::ImageButton& /*sender*/)
{
    game::playEffect("Button.mp3");
    eng::log("clickedHomePopup");
    director().setPaused(false);
    resetZoom();
    director().replaceSceneWithFade(game::makeScreen(game::ScreenId::MainScreen), kFadeSeconds);
}

} // namespace level
