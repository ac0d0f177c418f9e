// The hint button, the reveal and the out-of-hints popup.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "game/Grow.hpp"
#include "game/ScreenId.hpp"
#include "level/Phase.hpp"
#include "level/Popups.hpp"

namespace level {

void Phase::Get_isHint(eng::ImageButton& /*sender*/)
{
    eng::log("Get_isHint_Click....");
    if (HINTS <= 0) {
        // No hint left: the popup answers; nothing is spent, stored or played.
        openOutOfHintsPopup();
        return;
    }
    --HINTS;
    // Written out at once and deliberately not read back.
    eng::SettingsStore& store = eng::engine().settings();
    store.setInt(keys::get_Hints, HINTS);
    store.flush();
    Show_isHint();
}

void Phase::Show_isHint()
{
    game::playEffect("play_btn.mp3");
    Hint_Count_lbl->setText(eng::formatString("%d", HINTS));
    // Objects 6 to 10 open with 1 to 5, so the first hidden one is always findable.
    for (int k = 1; k <= kObjects; ++k) {
        if (Is_Obj_Found[k] != 0) continue;
        eng::ParticleSystem* mark = addChild(std::make_unique<eng::ParticleSystem>("Hint_plist.plist"), 5);
        mark->setPosition(Finding_Obj_sp[k]->position());
        markInScene(*mark, k);
        return;
    }
    eng::log("no hint");
}

void Phase::openOutOfHintsPopup()
{
    const game::DesignSpace space{Scale_X, Scale_Y};
    auto group = std::make_unique<eng::ButtonGroup>();
    Out_Of_Hint_item = popup::addButton(*group, space, {
        .picture = "Out_Of_Hint_sp.png", .at = {512, 384}, .scale = 0, .name = "Out_Of_Hint_item"});
    game::growIn(*Out_Of_Hint_item);
    Pause_Resume_item = popup::addButton(*group, space, {
        .picture = "Pause_Resume.png",
        .action = [this](eng::ImageButton& b) { Hint_Resume_game(b); },
        .at = {330, 360}, .scale = 0, .name = "Pause_Resume_item"});
    game::growIn(*Pause_Resume_item);
    Out_Of_Hint_Home_item = popup::addButton(*group, space, {
        .picture = "Pause_Home.png", .action = outOfHintsHomeAction(),
        .at = {665, 365}, .scale = 0, .name = "Out_Of_Hint_Home_item"});
    game::growIn(*Out_Of_Hint_Home_item);
    Out_Of_Hint_menu = popup::attach(*this, std::move(group), space, "Out_Of_Hint_menu");
}

eng::ButtonAction Phase::outOfHintsHomeAction()
{
    if (m_case.outOfHintsHome == OutOfHintsHome::StackCaseSelection) {
        return [this](eng::ImageButton& b) { Shop_click(b); };
    }
    return [this](eng::ImageButton& b) { clickedHomePopup(b); };
}

void Phase::Hint_Resume_game(eng::ImageButton& /*sender*/)
{
    eng::log("Hint_Resume_game");
    eng::engine().director().setPaused(false);
    game::playEffect(m_case.hintResumeSound);
    // Pause_Resume_item may be the pause popup's by now; the member is what moves.
    const game::DesignSpace space{Scale_X, Scale_Y};
    popup::moveWithin(Out_Of_Hint_item, space, popup::kFarAway);
    popup::moveWithin(Pause_Resume_item, space, popup::kFarAway);
    popup::moveWithin(Out_Of_Hint_Home_item, space, popup::kFarAway);
}

void Phase::Shop_click(eng::ImageButton& /*sender*/)
{
    eng::engine().director().setPaused(false);
    const game::DesignSpace space{Scale_X, Scale_Y};
    popup::moveWithin(Out_Of_Hint_item, space, {1512, 384});
    popup::moveWithin(Pause_Resume_item, space, {1500, 500});
    popup::moveWithin(Out_Of_Hint_Home_item, space, {1500, 400});
    popup::moveWithin(Out_Of_Hint_menu, space, {1111112, 5});
    resetZoom();
    // Stacked, not replacing: the level stays below, suspended, and is never returned to.
    eng::engine().director().pushScene(game::makeScreen(game::ScreenId::Level_Screen));
    game::playEffect("Button.mp3");
}

} // namespace level
