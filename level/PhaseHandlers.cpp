// The level's handlers: where play passes from one part to another, leaves the level
// or ends it. Each is a timer's or a button's action.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "game/Grow.hpp"
#include "game/ScreenId.hpp"
#include "level/Phase.hpp"
#include "platform/Bridge.hpp"

namespace level {
namespace {

constexpr double kFadeSeconds = 1.0;
constexpr double kHintPanSeconds = 0.3;

eng::Director& director() { return eng::engine().director(); }

} // namespace

// --- Clock and game over --------------------------------------------------------

void Phase::Show_time(float /*dt*/)
{
    if (!m_clock.tick()) return;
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
    endPlay();
    keepScreenOn(false); // play is over: the player may put the phone down
    game::playEffect(m_case.gameOverSound);

    const game::DesignSpace space = this->space();
    auto picture = std::make_unique<eng::Sprite>("Gameover_sp.png");
    picture->setName("Gameover_sp");
    picture->setPosition(space.at(512, 384));
    m_gameover = addChild(std::move(picture), 15);
    game::growIn(*m_gameover);
    m_pause.openGameOverButtons(*this, space, [this](eng::ImageButton& b) { restartgame(b); },
                                [this](eng::ImageButton& b) { clickedHomePopup(b); });
}

// --- Evidence scan and completion ---------------------------------------------

void Phase::Evidance_Find_call(float /*dt*/)
{
    platform::showChartboostVideo();
    eng::log("Evidance_Find_call....");
    eng::engine().touches().removeAllListeners();
    endPlay();
    m_scan.show(*this, space(), m_case.cluePicture);
    scheduleOnce("level_Complite", 5.0, [this](float elapsed) { level_Complite(elapsed); });
}

void Phase::level_Complite(float /*dt*/)
{
    eng::log("level_Complite....");
    // The next case is stored whatever was unlocked before; the last case stores nothing.
    if (m_case.unlocksCase > 0) {
        Get_Level_No = game::storeAndReadBack(keys::GET_LEVEL_NO, m_case.unlocksCase);
        eng::log("GET_LEVEL_NO===%d", Get_Level_No);
    }
    director().replaceScene(game::makeScreen(game::ScreenId::Level_Complite_Screen));
    game::playEffect("play_btn.mp3");
}

// --- Hints ---------------------------------------------------------------------

void Phase::Get_isHint(eng::ImageButton& /*sender*/)
{
    eng::log("Get_isHint_Click....");
    if (m_hints.take()) {
        Show_isHint();
        return;
    }
    // No hint left: the popup answers; nothing is spent, stored or played.
    m_pause.nameResume(m_hints.openPopup(*this, space(), [this](eng::ImageButton& b) { Hint_Resume_game(b); },
                                         outOfHintsHomeAction()));
}

void Phase::Show_isHint()
{
    game::playEffect("play_btn.mp3");
    m_hints.showCount();
    const int k = m_search.firstHidden();
    if (k == 0) {
        eng::log("no hint");
        return;
    }
    const eng::Sprite& object = *m_search.Finding_Obj_sp(k);
    eng::ParticleSystem* mark = addChild(std::make_unique<eng::ParticleSystem>("Hint_plist.plist"), 5);
    mark->setPosition(object.position());
    m_zoom.include(*mark);
    const eng::Rect playArea{0, kPlayAreaBottom * Scale_Y, 1024 * Scale_X, kPlayAreaTop * Scale_Y};
    m_zoom.glideToShow(object.boundingBox(), playArea, kHintPanSeconds);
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
    director().setPaused(false);
    game::playEffect(m_case.hintResumeSound);
    // The shared Resume may be the pause popup's by now; the one it names is what moves.
    m_hints.closePopup(space(), m_pause.Pause_Resume_item());
}

void Phase::Shop_click(eng::ImageButton& /*sender*/)
{
    director().setPaused(false);
    m_hints.putPopupAside(space(), m_pause.Pause_Resume_item());
    endPlay();
    // Stacked, not replacing: the level stays below, suspended, and is never returned to.
    director().pushScene(game::makeScreen(game::ScreenId::Level_Screen));
    game::playEffect("Button.mp3");
}

// --- Pause menu and leaving the level -----------------------------------------

// The only place that turns the engine pause on; every way out turns it off first.
void Phase::Pause_btn_click(eng::ImageButton& /*sender*/)
{
    eng::log("Pause_btn_click_Click....");
    director().setPaused(true);
    game::playEffect(m_case.pauseSound);
    m_pause.open(*this, space(), {.resume = [this](eng::ImageButton& b) { Resume_game(b); },
                                  .restart = [this](eng::ImageButton& b) { restartgame(b); },
                                  .home = [this](eng::ImageButton& b) { clickedHomePopup(b); }});
}

void Phase::Resume_game(eng::ImageButton& /*sender*/)
{
    eng::log("restartgame"); // deliberately the same line as restartgame's
    director().setPaused(false);
    game::playEffect(m_case.resumeSound);
    m_pause.close(space());
}

void Phase::restartgame(eng::ImageButton& /*sender*/)
{
    eng::log("restartgame");
    director().setPaused(false);
    endPlay();
    // Built at once: the new level resets HINTS and the score before this returns.
    std::unique_ptr<eng::Scene> fresh = createLevelScene(m_case.number);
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
    endPlay();
    director().replaceSceneWithFade(game::makeScreen(game::ScreenId::MainScreen), kFadeSeconds);
}

} // namespace level
