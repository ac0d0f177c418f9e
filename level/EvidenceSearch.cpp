// The evidence search: touches on the crime scene, finds, flights into the panel
// strip, the panel exchange, the particle effect and the scoring.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"
#include "platform/Bridge.hpp"

namespace level {
namespace {

constexpr eng::Color kYellow{255, 255, 0, 255};
constexpr eng::Color kRed{255, 0, 0, 255};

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

// The first object whose touched flag is set, or 0.
int touchedObject(const Phase& layer)
{
    for (int k = 1; k <= kObjects; ++k) {
        if (layer.Is_Obj_Touched[k] == 1) return k;
    }
    return 0;
}

bool inPlayArea(const Phase& layer, eng::Vec2 at)
{
    if (at.x <= 0) return false;
    if (at.x >= 1024 * layer.Scale_X) return false;
    if (at.y <= kPlayAreaBottom * layer.Scale_Y) return false;
    if (at.y >= kPlayAreaTop * layer.Scale_Y) return false;
    return true;
}

// A found object is out of the search: finding it again would count it twice, push
// rightcount past 10 and could leave the case unwinnable. `at` is in the scene's units.
bool canBeFound(const Phase& layer, int k, eng::Vec2 at)
{
    return layer.Is_Obj_Found[k] == 0 && layer.Finding_Obj_sp[k]->boundingBox().contains(at);
}

// A floating score label: rises for 0.5 s, then vanishes but stays in the scene.
eng::Label* addFloatingLabel(Phase& layer, const char* text, eng::Color color, const char* name, eng::Vec2 at)
{
    auto label = std::make_unique<eng::Label>(eng::LabelDef{.font = game::kFont, .size = 30, .text = text, .color = color});
    label->setName(name);
    label->setPosition(at);
    eng::Label* added = layer.addChild(std::move(label), 10);
    // The vertical factor is added to the 50, not multiplied with it: kept as the game has it.
    added->runAction(eng::sequence(eng::moveTo(0.5, {at.x, at.y + layer.Scale_Y + 50}), eng::fadeOut(0)));
    return added;
}

// Two seconds after a find, panel picture k leaves the strip and, for k = 1 to 5,
// picture k + 5 rises into the same column.
void exchangePanels(Phase& layer, int k)
{
    layer.Panal_Obj_sp[k]->runAction(eng::sequence(eng::wait(2), eng::moveTo(0.5, layer.Panal_Down_Pos[k])));
    if (k > 5) return;
    layer.Panal_Obj_sp[k + 5]->runAction(
        eng::sequence(eng::wait(2), eng::moveTo(0.5, layer.Panal_Up_Pos[k + 5])));
}

} // namespace

bool Phase::onTouchBegan(const eng::Touch& touch)
{
    const eng::Vec2 at = touch.location;
    if (Moregames_sp->worldBox().contains(at)) platform::showChartboostInterstitial();
    if (!inPlayArea(*this, at)) return true;

    // The play area is a part of the screen; the objects are found where they are drawn.
    const eng::Vec2 inScene = sceneUnits(at);
    // Objects 1 to 4 exclude each other in one touch; 5 to 10 are tested each on its own.
    for (int k = 1; k <= 4; ++k) {
        if (canBeFound(*this, k, inScene)) {
            findObject(k, touch);
            break;
        }
    }
    if (canBeFound(*this, 5, inScene)) findObject(5, touch);
    for (int k = 6; k <= kObjects; ++k) {
        if (Is_Obj_Open[k] && canBeFound(*this, k, inScene)) findObject(k, touch);
    }

    if (Is_Right_Touch == 1) {
        Is_Right_Touch = 0;
    } else {
        Show_isNagative_Score(touch);
    }
    // Every play-area touch at ten re-arms it; arming an armed timer changes nothing.
    if (rightcount == 10) {
        scheduleOnce("Evidance_Find_call", 2.0, [this](float dt) { Evidance_Find_call(dt); });
        eng::log("you win......");
    }
    return true;
}

void Phase::findObject(int k, const eng::Touch& touch)
{
    Is_Obj_Touched.fill(0);
    Is_Obj_Touched[k] = 1;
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

void Phase::Set_All_Real_Object_Touch_Action()
{
    eng::log("Set_All_Real_Object_Touch_Action....Get_Level_No==0");
    const int k = touchedObject(*this);
    if (k == 0) return;
    eng::Sprite* object = Finding_Obj_sp[k];
    takeOutOfZoom(*object);
    object->setZ(12);
    ++rightcount;
    eng::log("rightcount=%d", rightcount);
    Is_Right_Touch = 1;
    Is_Obj_Found[k] = 123;
    if (k <= 5) Is_Obj_Open[k + 5] = true;

    // A hop in place, then the flight to where panel picture k is now. Absolute
    // scale and height: the design-space factors do not apply.
    const eng::Vec2 here = object->position();
    object->runAction(eng::sequence(
        eng::jumpTo(1, here, 30, 1),
        eng::together(eng::scaleTo(0.1, kFindStyles[k].flightScale), eng::rotateBy(0.5, 360),
                      eng::moveTo(1, Panal_Obj_sp[k]->position()))));
    object->runAction(eng::sequence(eng::wait(2), eng::moveTo(0, Panal_Down_Pos[k])));
    exchangePanels(*this, k);
}

void Phase::Touch_Right_Object_Plist()
{
    eng::log("Touch_Right_Object_Plist");
    const int k = touchedObject(*this);
    if (k == 0) return;
    // It flies to the panel with the object, so it starts where the object is drawn.
    const eng::Vec2 here = drawnPosition(*Finding_Obj_sp[k]);
    auto effect = std::make_unique<eng::ParticleSystem>("Object_Found_plist.plist");
    effect->setName("Found_plist");
    effect->setPosition(here);
    Found_plist = addChild(std::move(effect), kFindStyles[k].particleZ);
    Found_plist->runAction(eng::together(eng::rotateBy(0.5, 360), eng::jumpTo(0.2, here, 20, 2),
                                         eng::moveTo(1.5, Panal_Down_Pos[k])));
}

void Phase::Show_isScore(const eng::Touch& touch)
{
    Plus_Score_lbl = addFloatingLabel(*this, "+10", kYellow, "Plus_Score_lbl", touch.location);
    Is_Level_Score += 10;
    eng::log("Is_Level_1_Score=%d", Is_Level_Score);
    Score_Total_lbl->setVisible(false);
    Score_Count_lbl->setVisible(true);
    Score_Count_lbl->setText(eng::formatString("%02d /100", Is_Level_Score));
    Is_Level_Score = game::storeAndReadBack(keys::SET_LEVEL_SCORE, Is_Level_Score);
    eng::log("Is_Level_Score===%d", Is_Level_Score);
}

void Phase::Show_isNagative_Score(const eng::Touch& touch)
{
    game::playEffect("Worg_object_Sound.mp3");
    Minus_Score_lbl = addFloatingLabel(*this, "-5", kRed, "Minus_Score_lbl", touch.location);
    Is_Level_Score -= 5;
    eng::log("Is_Level_1_Score_isNagative_Score=%d", Is_Level_Score);
    Score_Total_lbl->setVisible(false);
    // No space before the slash here, unlike a find: kept as the game shows it.
    Score_Count_lbl->setText(eng::formatString("%02d/100", Is_Level_Score));
    if (Is_Level_Score < 1) {
        Score_Count_lbl->setVisible(false);
        Score_Total_lbl->setVisible(true);
    }
    if (Is_Level_Score < -9) scheduleOnce("gameover", 0.5, [this](float dt) { gameover(dt); });
}

} // namespace level
