// The level clock and the game over.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Grow.hpp"
#include "level/Phase.hpp"
#include "level/Popups.hpp"
#include "platform/Bridge.hpp"

namespace level {

void Phase::Show_time(float /*dt*/)
{
    if (Time_Count > 0) {
        --Time_Count;
        Time_Count_lbl->setText(eng::formatString("00:%02d", Time_Count));
    }
    if (Time_Count != 0) return;

    // Absolute, uniform scales: the pulse leaves the design-space factors behind.
    Time_Count_lbl->runAction(eng::repeatForever(
        eng::sequence(eng::scaleTo(1.1, 1.1f), eng::wait(0.01), eng::scaleTo(1.2, 1.2f))));
    // The label keeps the 00:00 just written: an expired clock must not read 01:00.
    unschedule("Show_time");
    scheduleOnce("gameover", 1.0, [this](float elapsed) { gameover(elapsed); });
}

// Runs again if armed again (score first, clock later): a second overlay then covers
// the first, whose buttons stop answering when the listeners go.
void Phase::gameover(float /*dt*/)
{
    platform::showAdmobInterstitial();
    eng::log("gameover....");
    eng::engine().touches().removeAllListeners();
    resetZoom();
    keepScreenOn(false); // play is over: the player may put the phone down
    game::playEffect(m_case.gameOverSound);

    const game::DesignSpace space{Scale_X, Scale_Y};
    auto picture = std::make_unique<eng::Sprite>("Gameover_sp.png");
    picture->setName("Gameover_sp");
    picture->setPosition(space.at(512, 384));
    Gameover_sp = addChild(std::move(picture), 15);
    game::growIn(*Gameover_sp);

    auto group = std::make_unique<eng::ButtonGroup>();
    Pause_Restart_item = popup::addButton(*group, space, {
        .picture = "Pause_Restart.png",
        .action = [this](eng::ImageButton& b) { restartgame(b); },
        .at = {330, 360}, .scale = 0, .name = "Pause_Restart_item"});
    game::growIn(*Pause_Restart_item);
    Pause_Home_item = popup::addButton(*group, space, {
        .picture = "Pause_Home.png",
        .action = [this](eng::ImageButton& b) { clickedHomePopup(b); },
        .at = {665, 365}, .scale = 0, .name = "Pause_Home_item"});
    game::growIn(*Pause_Home_item);
    Pause_menu = popup::attach(*this, std::move(group), space, "Pause_menu");
}

} // namespace level
