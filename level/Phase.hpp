#pragma once
// The crime-scene level: one implementation for the five cases. Phase_1 to Phase_5
// are one template over the five case records; where a case behaves differently, its
// record says how.
//
// The level composes its parts, each owning its state: the evidence search (the
// objects, the finds, the score), the clock, the hints, the pause menu (and the popup
// buttons the other popups share with it), the zoom and the evidence scan. The level
// owns the scene's pictures, wires the parts to the engine's touches and timers and
// holds the handlers that move play from one part to another. Parts and nodes are read
// through the accessors; the nodes belong to the layer's scene.
#include <memory>

#include "engine/scene/Button.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"
#include "level/CaseRecord.hpp"
#include "level/Clock.hpp"
#include "level/EvidenceScan.hpp"
#include "level/EvidenceSearch.hpp"
#include "level/Hints.hpp"
#include "level/PauseMenu.hpp"
#include "level/SceneZoom.hpp"

namespace level {

class Phase : public game::Screen {
public:
    explicit Phase(const CaseRecord& record);

    const CaseRecord& caseRecord() const { return m_case; }
    // The factors, the search's flags and counts, the clock and (zoomed only) the zoom.
    void reportState(eng::JsonWriter& out) const override;

    // The scene build; false when the layer could not be built.
    bool init();

    // The touch on the scene: the more-games button, then the evidence search.
    bool onTouchBegan(const eng::Touch& touch) override;
    // Taps the button that goes back from what is shown: the pause button in play,
    // Resume on the pause popup and on the out-of-hints popup, Home on the game-over
    // overlay; nothing during the evidence scan.
    void onBackKey() override;
    // Opens the pause popup, as its button does, unless it is open already or play is
    // over (the game-over overlay, the evidence scan): the clock stops until Resume.
    void onPlayInterrupted() override;
    void advanceActions(eng::Ticks dt) override;

    const EvidenceSearch& search() const { return m_search; }
    const LevelClock& clock() const { return m_clock; }
    LevelClock& clock() { return m_clock; }
    const Hints& hints() const { return m_hints; }
    const PauseMenu& pauseMenu() const { return m_pause; }
    const SceneZoom& zoom() const { return m_zoom; }
    const EvidenceScan& scan() const { return m_scan; }

    eng::Sprite* Bg_sp() const { return m_background; }
    eng::Sprite* Decorate_sp() const { return m_decoration; }
    eng::Sprite* Top_panal_sp() const { return m_topPanel; }
    eng::Sprite* Down_Panal_sp() const { return m_bottomPanel; }
    eng::Sprite* Moregames_sp() const { return m_moregames; }
    // The latest game-over picture; null until the level is lost.
    eng::Sprite* Gameover_sp() const { return m_gameover; }

private:
    game::DesignSpace space() const { return {Scale_X, Scale_Y}; }
    void buildScene(const game::DesignSpace& space);
    void listenToGestures();
    // Whether the device's screen is kept on while this level's scene is played.
    void keepScreenOn(bool on);
    // Play is over or the level is left: the zoom goes back to 1x.
    void endPlay();

    // Clock and game over.
    void Show_time(float dt);
    void gameover(float dt);
    // Evidence scan and completion.
    void Evidance_Find_call(float dt);
    void level_Complite(float dt);
    // Hints.
    void Get_isHint(eng::ImageButton& sender);
    void Show_isHint();
    void Hint_Resume_game(eng::ImageButton& sender);
    void Shop_click(eng::ImageButton& sender);
    eng::ButtonAction outOfHintsHomeAction();
    // Pause menu and leaving the level.
    void Pause_btn_click(eng::ImageButton& sender);
    void Resume_game(eng::ImageButton& sender);
    void restartgame(eng::ImageButton& sender);
    void clickedHomePopup(eng::ImageButton& sender);

    const CaseRecord& m_case;
    EvidenceSearch m_search;
    LevelClock m_clock;
    Hints m_hints;
    PauseMenu m_pause;
    SceneZoom m_zoom;
    EvidenceScan m_scan;
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_decoration = nullptr;
    eng::Sprite* m_topPanel = nullptr;
    eng::Sprite* m_bottomPanel = nullptr;
    eng::Sprite* m_moregames = nullptr;
    eng::Sprite* m_gameover = nullptr;
};

// Case N's level, under the class name the runner reports and the screen registry
// builds (Phase_1 to Phase_5).
template <int N>
class CaseLevel final : public Phase {
public:
    static constexpr game::ScreenId kId = *game::levelScreen(N);
    CaseLevel() : Phase(level::caseRecord(N)) {}
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<CaseLevel>(); }
};

using Phase_1 = CaseLevel<1>;
using Phase_2 = CaseLevel<2>;
using Phase_3 = CaseLevel<3>;
using Phase_4 = CaseLevel<4>;
using Phase_5 = CaseLevel<5>;

// A new scene of case 1 to 5 (through the screen registry), or null for any other
// number.
std::unique_ptr<eng::Scene> createLevelScene(int caseNumber);

} // namespace level
