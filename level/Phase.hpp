#pragma once
// The crime-scene level: one implementation for the five cases. Phase_1 to Phase_5
// are the same class over five case records; where a case behaves differently, its
// record says how.
//
// Arrays are indexed from 1 to 10 as the game numbers its objects; index 0 is unused.
// Members that hold nodes are plain pointers into this layer's scene, which owns them.
#include <array>
#include <memory>

#include "engine/input/Zoom.hpp"
#include "engine/scene/Button.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Screen.hpp"
#include "level/CaseRecord.hpp"

namespace level {

template <class T>
using Slots = std::array<T, kObjects + 1>; // [1..10]

// The band of the crime scene that takes finds, in design units (y grows upwards):
// above the bottom panel strip and below the top panel, across the whole width. A
// touch on a border belongs to neither side of it: it is outside.
inline constexpr float kPlayAreaBottom = 135;
inline constexpr float kPlayAreaTop = 625;

class Phase : public game::Screen {
public:
    explicit Phase(const CaseRecord& record) : Screen(game::levelScreen(record.number).value()), m_case(record) {}

    const CaseRecord& caseRecord() const { return m_case; }
    void reportState(eng::JsonWriter& out) const override;

    // The scene build; false when the layer could not be built.
    bool init();

    // Touch handling and the evidence search.
    bool onTouchBegan(const eng::Touch& touch) override;
    // Taps the button that goes back from what is shown: the pause button in play,
    // Resume on the pause popup and on the out-of-hints popup, Home on the game-over
    // overlay; nothing during the evidence scan.
    void onBackKey() override;
    // Opens the pause popup, as its button does, unless it is open already or play is
    // over (the game-over overlay, the evidence scan): the clock stops until Resume.
    void onPlayInterrupted() override;
    void Set_All_Real_Object_Touch_Action();
    void Touch_Right_Object_Plist();
    void Show_isScore(const eng::Touch& touch);
    void Show_isNagative_Score(const eng::Touch& touch);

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

    // The zoom into the scene.
    const eng::Zoom& zoom() const { return m_zoom; }
    // Back to 1x: leaving the level, a restart, the game over and the scan.
    void resetZoom();
    void advanceActions(eng::Ticks dt) override;

    // Pause menu and leaving the level.
    void Pause_btn_click(eng::ImageButton& sender);
    void Resume_game(eng::ImageButton& sender);
    void restartgame(eng::ImageButton& sender);
    void clickedHomePopup(eng::ImageButton& sender);

    // The data model (and the factors, from the base). Public like the plain structs
    // the game's other parts read.
    Slots<int> Is_Obj_Touched{};
    Slots<int> Is_Obj_Found{};
    int rightcount = 0;
    int Is_Right_Touch = 0;
    Slots<bool> Is_Obj_Open{}; // only 6..10 are used
    int Time_Count = 0;
    eng::Sprite* Bg_sp = nullptr;
    eng::Sprite* Decorate_sp = nullptr;
    eng::Sprite* Top_panal_sp = nullptr;
    eng::Sprite* Down_Panal_sp = nullptr;
    Slots<eng::Vec2> Panal_Down_Pos{};
    Slots<eng::Vec2> Panal_Up_Pos{};
    eng::ImageButton* Hint_item = nullptr;
    eng::ButtonGroup* Hint_menu = nullptr;
    eng::ImageButton* Pause_item = nullptr;
    eng::ButtonGroup* Pause_menu = nullptr;
    Slots<eng::Sprite*> Finding_Obj_sp{};
    Slots<eng::Sprite*> Panal_Obj_sp{};
    eng::Label* Hint_Count_lbl = nullptr;
    eng::ImageButton* Pause_Home_item = nullptr;
    eng::ImageButton* Pause_Resume_item = nullptr;
    eng::ImageButton* Pause_Restart_item = nullptr;
    eng::ImageButton* Pause_Bg_item = nullptr;
    eng::ImageButton* Out_Of_Hint_item = nullptr;
    eng::ImageButton* Out_Of_Hint_Home_item = nullptr;
    eng::ButtonGroup* Out_Of_Hint_menu = nullptr;
    eng::Label* Time_lbl = nullptr;
    eng::Label* Time_Count_lbl = nullptr;
    eng::Label* Score_lbl = nullptr;
    eng::Label* Score_Total_lbl = nullptr;
    eng::Label* Score_Count_lbl = nullptr;
    eng::Label* Minus_Score_lbl = nullptr;
    eng::Label* Plus_Score_lbl = nullptr;
    eng::Sprite* Gameover_sp = nullptr;
    eng::Sprite* AV_Bg_sp = nullptr;
    eng::Sprite* AV_Screen_sp = nullptr;
    eng::Sprite* Clue_sp = nullptr;
    eng::Sprite* Scan_Line_sp = nullptr;
    eng::ParticleSystem* Found_plist = nullptr;
    eng::Sprite* Moregames_sp = nullptr;

private:
    void findObject(int k, const eng::Touch& touch);
    // Whether the device's screen is kept on while this level's scene is played.
    void keepScreenOn(bool on);
    // The open out-of-hints popup's Resume; null when that popup is not on the screen.
    eng::ImageButton* openOutOfHintsResume() const;
    // A new scene of this level's case.
    std::unique_ptr<eng::Scene> newLevelScene() const;
    // The out-of-hints popup and its Home button's action, which the case decides.
    void openOutOfHintsPopup();
    eng::ButtonAction outOfHintsHomeAction();

    // The zoom (SceneZoom.cpp).
    void startZoom();
    void zoomScene(eng::Vec2 focus, float factor);
    void panScene(eng::Vec2 delta);
    void keepHudInFront();
    eng::Vec2 sceneUnits(eng::Vec2 viewPoint) const;
    eng::Vec2 drawnPosition(const eng::Node& node) const;
    void takeOutOfZoom(eng::Node& node);
    void markInScene(eng::Node& mark, int k);
    void reportZoom(eng::JsonWriter& out) const;

    const CaseRecord& m_case;
    eng::Zoom m_zoom;
    bool m_hudRaised = false;
};

class Phase_1 final : public Phase {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Phase_1;
    Phase_1() : Phase(level::caseRecord(1)) {}
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Phase_1>(); }
};

class Phase_2 final : public Phase {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Phase_2;
    Phase_2() : Phase(level::caseRecord(2)) {}
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Phase_2>(); }
};

class Phase_3 final : public Phase {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Phase_3;
    Phase_3() : Phase(level::caseRecord(3)) {}
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Phase_3>(); }
};

class Phase_4 final : public Phase {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Phase_4;
    Phase_4() : Phase(level::caseRecord(4)) {}
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Phase_4>(); }
};

class Phase_5 final : public Phase {
public:
    static constexpr game::ScreenId kId = game::ScreenId::Phase_5;
    Phase_5() : Phase(level::caseRecord(5)) {}
    static std::unique_ptr<eng::Scene> createScene() { return game::buildScene<Phase_5>(); }
};

// A new scene of case 1 to 5 (through the screen registry), or null for any other
// number.
std::unique_ptr<eng::Scene> createLevelScene(int caseNumber);

} // namespace level
