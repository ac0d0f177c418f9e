#pragma once
// The evidence search: the ten hidden objects and their panel pictures, what one touch
// of the play area finds, the flight of a found object into the panel strip, the
// panel exchange, the particle effect and the score with its labels.
//
// Objects are numbered 1 to 10 as the game numbers them. Objects 1 to 5 can be found
// from the start, object k + 5 once object k is found. `rightcount` only grows and
// always equals the number of objects found. The nodes belong to the layer; the
// members that name the latest label or effect name only that one.
#include <array>

#include "engine/core/Json.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/input/Touch.hpp"
#include "game/Game.hpp"
#include "game/Screen.hpp"
#include "level/CaseRecord.hpp"

namespace level {

// The band of the crime scene that takes finds, in design units (y grows upwards):
// above the bottom panel strip and below the top panel, across the whole width. A
// touch on a border belongs to neither side of it: it is outside.
inline constexpr float kPlayAreaBottom = 135;
inline constexpr float kPlayAreaTop = 625;

class EvidenceSearch {
public:
    explicit EvidenceSearch(const CaseRecord& record) : m_case(record) {}
    EvidenceSearch(const EvidenceSearch&) = delete;
    EvidenceSearch& operator=(const EvidenceSearch&) = delete;

    // The panel slots, the objects (z 1) and the panel pictures (z 20): 1 to 5 in the
    // strip, 6 to 10 below the screen's edge in the same columns.
    void buildObjects(game::Screen& layer, const game::DesignSpace& space);
    // The score caption, the "00 / 100" it starts with and the hidden live score.
    void buildScore(const game::DesignSpace& space);

    // Whether a view point lies in the play area; `wholeWidth` (the scene zoomed in)
    // takes its rows across the whole screen, beside the frame too.
    bool inPlayArea(eng::Vec2 at, bool wholeWidth = false) const;

    enum class Outcome {
        Found,  // at least one object found
        Spared, // nothing found, but the touch is not held against the player
        Missed, // a wrong touch: five points off
        Lost,   // a wrong touch that leaves the score below -9
    };
    // One touch of the play area. Objects are tested where they are drawn (through
    // the zoom they are in). A touch that finds nothing is spared when the more-games
    // button took it (`buttonTook`) or when it lands on an object already found and
    // still on its way to the strip.
    Outcome search(const eng::Touch& touch, bool buttonTook);

    // The three steps of a find of the object whose touched flag is set, and the wrong
    // touch (true when it leaves the score below -9).
    void Set_All_Real_Object_Touch_Action();
    void Touch_Right_Object_Plist();
    void Show_isScore(const eng::Touch& touch);
    bool Show_isNagative_Score(const eng::Touch& touch);

    // The first object not yet found, or 0 when all are.
    int firstHidden() const;

    int rightcount() const { return m_rightcount; }
    int Is_Right_Touch() const { return m_isRightTouch; }
    int Is_Obj_Touched(int k) const { return m_touched[slot(k)]; }
    int Is_Obj_Found(int k) const { return m_found[slot(k)]; }
    bool Is_Obj_Open(int k) const { return m_open[slot(k)]; }
    eng::Sprite* Finding_Obj_sp(int k) const { return m_objects[slot(k)]; }
    eng::Sprite* Panal_Obj_sp(int k) const { return m_panels[slot(k)]; }
    eng::Vec2 Panal_Down_Pos(int k) const { return m_downSlots[slot(k)]; }
    eng::Vec2 Panal_Up_Pos(int k) const { return m_upSlots[slot(k)]; }
    eng::Label* Score_lbl() const { return m_scoreCaption; }
    eng::Label* Score_Total_lbl() const { return m_scoreTotal; }
    eng::Label* Score_Count_lbl() const { return m_scoreCount; }
    eng::Label* Minus_Score_lbl() const { return m_minus; }
    eng::Label* Plus_Score_lbl() const { return m_plus; }
    eng::ParticleSystem* Found_plist() const { return m_effect; }

    // The flags and the count, as the state report prints them.
    void report(eng::JsonWriter& out) const;

private:
    template <class T>
    using Slots = std::array<T, kObjects + 1>; // [1..10], 0 unused

    static size_t slot(int k);
    void findObject(int k, const eng::Touch& touch);
    bool canBeFound(int k, eng::Vec2 at) const;
    bool isOnItsWay(int k, eng::Vec2 at) const;
    int touchedObject() const;
    eng::Label* addFloatingLabel(const char* text, eng::Color color, const char* name, eng::Vec2 at);
    void exchangePanels(int k);

    const CaseRecord& m_case;
    game::Screen* m_layer = nullptr;
    game::DesignSpace m_space;
    Slots<int> m_touched{};
    Slots<int> m_found{};
    Slots<bool> m_open{}; // only 6..10 are used
    int m_rightcount = 0;
    int m_isRightTouch = 0;
    Slots<eng::Sprite*> m_objects{};
    Slots<eng::Sprite*> m_panels{};
    Slots<eng::Vec2> m_downSlots{};
    Slots<eng::Vec2> m_upSlots{};
    eng::Label* m_scoreCaption = nullptr;
    eng::Label* m_scoreTotal = nullptr;
    eng::Label* m_scoreCount = nullptr;
    eng::Label* m_minus = nullptr;
    eng::Label* m_plus = nullptr;
    eng::ParticleSystem* m_effect = nullptr;
};

} // namespace level
