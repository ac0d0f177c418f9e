#include "level/EvidenceSearch.hpp"

#include "engine/scene/Action.hpp"
#include "engine/core/Assert.hpp"
#include "engine/core/Log.hpp"
#include "game/Globals.hpp"
#include "level/Hud.hpp"
#include "level/SceneZoom.hpp"

namespace level {
namespace {

constexpr eng::Color kYellow{255, 255, 0, 255};
constexpr eng::Color kRed{255, 0, 0, 255};

// Panel pictures wait in their column above (1 to 5) or below (6 to 10) the bottom edge.
constexpr float kPanelUpY = 55;
constexpr float kPanelDownY = -55;

// Panel column of object k: objects k and k + 5 share one. Not evenly spaced.
float columnOf(int k)
{
    static constexpr float kColumns[5] = {200, 355, 515, 675, 835};
    return kColumns[(k - 1) % 5];
}

std::string indexed(const char* member, int k) { return eng::formatString("%s.%d", member, k); }

// How a find of object k plays out. The same in every case; the irregular orders and
// z values are deliberate (they decide which of two nodes at z 10 is drawn in front).
struct FindStyle {
    bool particleFirst; // particle, animation, score; otherwise animation, score, particle
    float flightScale;  // absolute
    int particleZ;
};

constexpr FindStyle kFindStyles[kObjects + 1] = {
    {},
    {true, 1.1f, 20},  {true, 1.1f, 20},  {false, 1.1f, 20}, {false, 1.1f, 10}, {true, 1.5f, 10},
    {true, 1.1f, 10},  {false, 1.1f, 10}, {true, 1.1f, 10},  {false, 1.1f, 10}, {false, 1.1f, 10},
};

} // namespace

size_t EvidenceSearch::slot(int k)
{
    ENG_ASSERT(k >= 1 && k <= kObjects, "objects are numbered 1 to 10");
    return static_cast<size_t>(k);
}

void EvidenceSearch::buildObjects(game::Screen& layer, const game::DesignSpace& space)
{
    m_layer = &layer;
    m_space = space;
    for (int k = 1; k <= kObjects; ++k) {
        m_downSlots[slot(k)] = space.at(columnOf(k), kPanelDownY);
        m_upSlots[slot(k)] = space.at(columnOf(k), kPanelUpY);
    }
    for (int k = 1; k <= kObjects; ++k) {
        const eng::Vec2 at = m_case.objectPositions[static_cast<size_t>(k - 1)];
        m_objects[slot(k)] = layer.addPicture(eng::formatString(m_case.objectPattern, k), at.x, at.y, 1,
                                              indexed("Finding_Obj_sp", k), m_case.objectScale);
    }
    for (int k = 1; k <= kObjects; ++k) {
        m_panels[slot(k)] = layer.addPicture(eng::formatString(m_case.panelPattern, k), columnOf(k),
                                             k <= 5 ? kPanelUpY : kPanelDownY, 20, indexed("Panal_Obj_sp", k),
                                             m_case.panelScale);
    }
}

void EvidenceSearch::buildScore(const game::DesignSpace& space)
{
    m_scoreCaption = hud::addLabel(*m_layer, space, {.text = "Score =", .size = 30, .name = "Score_lbl",
                                                     .at = space.at(65, 693)});
    m_scoreTotal = hud::addLabel(*m_layer, space, {.text = "00 / 100", .size = 25, .name = "Score_Total_lbl",
                                                   .at = space.at(165, 691)});
    m_scoreCount = hud::addLabel(*m_layer, space, {.text = "00", .size = 25, .name = "Score_Count_lbl",
                                                   .at = space.at(165, 691)});
    m_scoreCount->setVisible(false);
}

bool EvidenceSearch::inPlayArea(eng::Vec2 at, bool wholeWidth) const
{
    if (!wholeWidth && at.x <= 0) return false;
    if (!wholeWidth && at.x >= 1024 * m_space.sx) return false;
    if (at.y <= kPlayAreaBottom * m_space.sy) return false;
    if (at.y >= kPlayAreaTop * m_space.sy) return false;
    return true;
}

EvidenceSearch::Outcome EvidenceSearch::search(const eng::Touch& touch, bool buttonTook)
{
    const eng::Vec2 at = touch.location;
    // Objects 1 to 4 exclude each other in one touch; 5 to 10 are tested each on its own.
    for (int k = 1; k <= 4; ++k) {
        if (canBeFound(k, at)) {
            findObject(k, touch);
            break;
        }
    }
    if (canBeFound(5, at)) findObject(5, touch);
    for (int k = 6; k <= kObjects; ++k) {
        if (m_open[slot(k)] && canBeFound(k, at)) findObject(k, touch);
    }

    if (m_isRightTouch == 1) {
        m_isRightTouch = 0;
        return Outcome::Found;
    }
    bool spared = buttonTook;
    for (int k = 1; k <= kObjects && !spared; ++k) spared = isOnItsWay(k, at);
    if (spared) return Outcome::Spared;
    return Show_isNagative_Score(touch) ? Outcome::Lost : Outcome::Missed;
}

// A found object is out of the search: finding it again would count it twice, push
// rightcount past 10 and could leave the case unwinnable.
bool EvidenceSearch::canBeFound(int k, eng::Vec2 at) const
{
    const eng::Sprite& object = *m_objects[slot(k)];
    return m_found[slot(k)] == 0 && object.boundingBox().contains(SceneZoom::inUnitsOf(object, at));
}

// Still hopping or flying: a tap on it is the player following the find, not a miss.
bool EvidenceSearch::isOnItsWay(int k, eng::Vec2 at) const
{
    const eng::Sprite& object = *m_objects[slot(k)];
    return m_found[slot(k)] != 0 && object.runningActions() > 0 &&
           object.boundingBox().contains(SceneZoom::inUnitsOf(object, at));
}

void EvidenceSearch::findObject(int k, const eng::Touch& touch)
{
    m_touched.fill(0);
    m_touched[slot(k)] = 1;
    if (kFindStyles[k].particleFirst) {
        Touch_Right_Object_Plist();
        Set_All_Real_Object_Touch_Action();
        Show_isScore(touch);
    } else {
        Set_All_Real_Object_Touch_Action();
        Show_isScore(touch);
        Touch_Right_Object_Plist();
    }
    game::playEffect("Right_object_Sound.mp3");
}

int EvidenceSearch::touchedObject() const
{
    for (int k = 1; k <= kObjects; ++k) {
        if (m_touched[slot(k)] == 1) return k;
    }
    return 0;
}

void EvidenceSearch::Set_All_Real_Object_Touch_Action()
{
    eng::log("Set_All_Real_Object_Touch_Action....Get_Level_No==0");
    const int k = touchedObject();
    if (k == 0) return;
    eng::Sprite* object = m_objects[slot(k)];
    // It flies to its panel slot in the view's units.
    SceneZoom::release(*object);
    object->setZ(12);
    ++m_rightcount;
    eng::log("rightcount=%d", m_rightcount);
    m_isRightTouch = 1;
    m_found[slot(k)] = 123;
    if (k <= 5) m_open[slot(k + 5)] = true;

    // A hop in place, then the flight to where panel picture k is now. Absolute
    // scale and height: the design-space factors do not apply.
    const eng::Vec2 here = object->position();
    object->runAction(eng::sequence(
        eng::jumpTo(1, here, 30, 1),
        eng::together(eng::scaleTo(0.1, kFindStyles[k].flightScale), eng::rotateBy(0.5, 360),
                      eng::moveTo(1, m_panels[slot(k)]->position()))));
    object->runAction(eng::sequence(eng::wait(2), eng::moveTo(0, m_downSlots[slot(k)])));
    exchangePanels(k);
}

// Two seconds after a find, panel picture k leaves the strip and, for k = 1 to 5,
// picture k + 5 rises into the same column.
void EvidenceSearch::exchangePanels(int k)
{
    m_panels[slot(k)]->runAction(eng::sequence(eng::wait(2), eng::moveTo(0.5, m_downSlots[slot(k)])));
    if (k > 5) return;
    m_panels[slot(k + 5)]->runAction(eng::sequence(eng::wait(2), eng::moveTo(0.5, m_upSlots[slot(k + 5)])));
}

void EvidenceSearch::Touch_Right_Object_Plist()
{
    eng::log("Touch_Right_Object_Plist");
    const int k = touchedObject();
    if (k == 0) return;
    // It flies to the panel with the object, so it starts where the object is drawn.
    const eng::Vec2 here = SceneZoom::drawnPosition(*m_objects[slot(k)]);
    auto effect = std::make_unique<eng::ParticleSystem>("Object_Found_plist.plist");
    effect->setName("Found_plist");
    effect->setPosition(here);
    m_effect = m_layer->addChild(std::move(effect), kFindStyles[k].particleZ);
    m_effect->runAction(eng::together(eng::rotateBy(0.5, 360), eng::jumpTo(0.2, here, 20, 2),
                                      eng::moveTo(1.5, m_downSlots[slot(k)])));
}

// A floating score label: rises for 0.5 s, then vanishes but stays in the scene.
eng::Label* EvidenceSearch::addFloatingLabel(const char* text, eng::Color color, const char* name, eng::Vec2 at)
{
    auto label = std::make_unique<eng::Label>(eng::LabelDef{.font = game::kFont, .size = 30, .text = text, .color = color});
    label->setName(name);
    label->setPosition(at);
    eng::Label* added = m_layer->addChild(std::move(label), 10);
    // The vertical factor is added to the 50, not multiplied with it: kept as the game has it.
    added->runAction(eng::sequence(eng::moveTo(0.5, {at.x, at.y + m_space.sy + 50}), eng::fadeOut(0)));
    return added;
}

void EvidenceSearch::Show_isScore(const eng::Touch& touch)
{
    m_plus = addFloatingLabel("+10", kYellow, "Plus_Score_lbl", touch.location);
    Is_Level_Score += 10;
    eng::log("Is_Level_1_Score=%d", Is_Level_Score);
    m_scoreTotal->setVisible(false);
    m_scoreCount->setVisible(true);
    m_scoreCount->setText(eng::formatString("%02d /100", Is_Level_Score));
    Is_Level_Score = game::storeAndReadBack(keys::SET_LEVEL_SCORE, Is_Level_Score);
    eng::log("Is_Level_Score===%d", Is_Level_Score);
}

bool EvidenceSearch::Show_isNagative_Score(const eng::Touch& touch)
{
    game::playEffect("Worg_object_Sound.mp3");
    m_minus = addFloatingLabel("-5", kRed, "Minus_Score_lbl", touch.location);
    Is_Level_Score -= 5;
    eng::log("Is_Level_1_Score_isNagative_Score=%d", Is_Level_Score);
    m_scoreTotal->setVisible(false);
    // No space before the slash here, unlike a find: kept as the game shows it.
    m_scoreCount->setText(eng::formatString("%02d/100", Is_Level_Score));
    if (Is_Level_Score < 1) {
        m_scoreCount->setVisible(false);
        m_scoreTotal->setVisible(true);
    }
    return Is_Level_Score < -9;
}

// Objects 6 to 10 open with 1 to 5, so the first hidden one is always findable.
int EvidenceSearch::firstHidden() const
{
    for (int k = 1; k <= kObjects; ++k) {
        if (m_found[slot(k)] == 0) return k;
    }
    return 0;
}

void EvidenceSearch::report(eng::JsonWriter& out) const
{
    const auto slots = [&out](const char* name, const Slots<int>& values) {
        out.key(name).beginObject();
        for (int k = 1; k <= kObjects; ++k) out.field(std::to_string(k), values[slot(k)]);
        out.endObject();
    };
    slots("Is_Obj_Touched", m_touched);
    slots("Is_Obj_Found", m_found);
    out.field("rightcount", m_rightcount);
    out.field("Is_Right_Touch", m_isRightTouch);
    out.key("Is_Obj_Open").beginObject();
    for (int k = 6; k <= kObjects; ++k) out.field(std::to_string(k), m_open[slot(k)]);
    out.endObject();
}

} // namespace level
