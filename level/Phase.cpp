// The level's scene build, its touch on the scene, its state report and its scene
// factories.
#include "level/Phase.hpp"

#include <optional>

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "platform/Bridge.hpp"

namespace level {

Phase::Phase(const CaseRecord& record)
    : Screen(game::levelScreen(record.number).value()), m_case(record), m_search(record)
{
}

bool Phase::init()
{
    // The base layer has nothing that can fail here.
    const game::DesignSpace space = beginBuild();
    Is_Level_Score = 0;
    HINTS = 3;
    buildScene(space);
    listenToGestures();
    return true;
}

void Phase::buildScene(const game::DesignSpace& space)
{
    m_background = addPicture(m_case.background, 512, 384, 0, "Bg_sp");
    m_decoration = addPicture(m_case.decoration, 512, 384, 3, "Decorate_sp");
    m_topPanel = addPicture("Top_panal.png", 511, 691, 0, "Top_panal_sp");
    m_bottomPanel = addPicture("Down_Panal.png", 512, 55, 0, "Down_Panal_sp");

    m_hints.buildButton(*this, space, [this](eng::ImageButton& b) { Get_isHint(b); });
    m_pause.build(*this, space, [this](eng::ImageButton& b) { Pause_btn_click(b); });
    m_hints.buildCount(*this, space);

    m_search.buildObjects(*this, space);

    m_clock.build(*this, space);
    scheduleRepeating("Show_time", 1.0, [this](float dt) { Show_time(dt); });
    // The screen stays on while the level is played (the engine lets go on a pause).
    keepScreenOn(true);
    m_search.buildScore(space);

    m_moregames = addPicture("moregames.png", 950, 600, 0, "Moregames_sp");
    m_moregames->runAction(eng::repeatForever(eng::sequence(
        eng::wait(2), eng::scaleTo(0.1, 1.1f * space.sx, 1.1f * space.sy), eng::scaleTo(0.1, space.sx, space.sy))));

    const eng::Size view = eng::engine().director().visibleSize();
    m_zoom.begin(eng::Rect{0, 0, view.width, view.height}, {m_background, m_decoration},
                 {m_topPanel, m_bottomPanel, m_moregames});
    for (int k = 1; k <= kObjects; ++k) m_zoom.include(*m_search.Finding_Obj_sp(k));
}

// A popup is open while the pause switch is on: the scene behind it stays put. Zoomed
// in, the scene is the whole screen and one finger's drag pans it.
void Phase::listenToGestures()
{
    const auto frozen = [] { return eng::engine().director().isPaused(); };
    eng::engine().touches().addGestureListener(*this, {
        .zoomed = [this, frozen](eng::Vec2 focus, float factor) { if (!frozen()) m_zoom.zoomAbout(focus, factor); },
        .panned = [this, frozen](eng::Vec2 delta) { if (!frozen()) m_zoom.panBy(delta); },
        .takesDrags = [this, frozen] { return !frozen() && m_zoom.isZoomed(); }});
}

bool Phase::onTouchBegan(const eng::Touch& touch)
{
    const bool buttonTook = m_moregames->worldBox().contains(touch.location);
    if (buttonTook) platform::showChartboostInterstitial();
    // The rules go on to the objects after the button: one under it can still be found.
    // Zoomed in, the rows of the play area go on beside the frame.
    if (!m_search.inPlayArea(touch.location, m_zoom.isZoomed())) return true;

    if (m_search.search(touch, buttonTook) == EvidenceSearch::Outcome::Lost) {
        scheduleOnce("gameover", 0.5, [this](float dt) { gameover(dt); });
    }
    // Every play-area touch at ten re-arms it; arming an armed timer changes nothing.
    if (m_search.rightcount() == kObjects) {
        scheduleOnce("Evidance_Find_call", 2.0, [this](float dt) { Evidance_Find_call(dt); });
        eng::log("you win......");
    }
    return true;
}

void Phase::advanceActions(eng::Ticks dt)
{
    eng::Layer::advanceActions(dt);
    m_zoom.advance(dt);
}

void Phase::reportState(eng::JsonWriter& out) const
{
    Screen::reportState(out);
    m_search.report(out);
    out.field("Time_Count", m_clock.Time_Count());
    m_zoom.report(out);
}

void Phase::onBackKey()
{
    if (m_scan.isShown()) return; // nothing to go back to
    if (m_gameover) {
        tapCentreOf(m_pause.Pause_Home_item()); // the latest overlay's Home
    } else if (eng::engine().director().isPaused()) {
        tapCentreOf(m_pause.Pause_Resume_item()); // only the pause popup pauses
    } else if (eng::ImageButton* resume = m_hints.shownResume(eng::engine().director().visibleSize())) {
        tapCentreOf(resume);
    } else {
        tapCentreOf(m_pause.Pause_item());
    }
}

void Phase::onPlayInterrupted()
{
    if (eng::engine().director().isPaused() || m_gameover || m_scan.isShown()) return;
    // The button's own action rather than a tap, so that it opens even where a tap
    // would be dropped (during the fade into the level).
    Pause_btn_click(*m_pause.Pause_item());
}

void Phase::keepScreenOn(bool on)
{
    if (auto* scene = dynamic_cast<eng::Scene*>(parent())) scene->setKeepsScreenOn(on);
}

void Phase::endPlay() { m_zoom.reset(); }

std::unique_ptr<eng::Scene> createLevelScene(int caseNumber)
{
    const std::optional<game::ScreenId> id = game::levelScreen(caseNumber);
    return id ? game::makeScreen(*id) : nullptr;
}

} // namespace level
