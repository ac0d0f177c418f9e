// The level's scene build, its state report and its scene factories.
#include "level/Phase.hpp"

#include <optional>

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"

namespace level {
namespace {

// Panel column of object k: objects k and k + 5 share one. Not evenly spaced.
float columnOf(int k)
{
    static constexpr float kColumns[5] = {200, 355, 515, 675, 835};
    return kColumns[(k - 1) % 5];
}

std::string indexed(const char* member, int k) { return eng::formatString("%s.%d", member, k); }

// A node placed at a point in view units, with the x and y scales given, added at z.
template <class T>
T* place(Phase& layer, std::unique_ptr<T> node, std::string name, eng::Vec2 at, float sx, float sy, int z)
{
    node->setName(std::move(name));
    node->setPosition(at);
    node->setScale(sx, sy);
    return layer.addChild(std::move(node), z);
}

// A black HUD label; `scaled` stretches it by the design-space factors.
eng::Label* addLabel(Phase& layer, const char* text, float size, const char* name, eng::Vec2 at, bool scaled, int z)
{
    auto label = std::make_unique<eng::Label>(
        eng::LabelDef{.font = game::kFont, .size = size, .text = text, .color = eng::Color::black()});
    return place(layer, std::move(label), name, at, scaled ? layer.Scale_X : 1, scaled ? layer.Scale_Y : 1, z);
}

// A button group holding one scaled image button at its origin.
eng::ButtonGroup* addHudButton(Phase& layer, const char* picture, eng::ButtonAction action, const char* itemName,
                               eng::ImageButton*& item, const char* groupName, eng::Vec2 at)
{
    auto button = std::make_unique<eng::ImageButton>(picture, picture, std::move(action));
    button->setName(itemName);
    button->setScale(layer.Scale_X, layer.Scale_Y);
    auto group = std::make_unique<eng::ButtonGroup>();
    item = group->addButton(std::move(button));
    return place(layer, std::move(group), groupName, at, 1, 1, 10);
}

// Panel pictures wait in their column above (1 to 5) or below (6 to 10) the bottom edge.
constexpr float kPanelUpY = 55;
constexpr float kPanelDownY = -55;

void fillSlots(Phase& layer)
{
    for (int k = 1; k <= kObjects; ++k) {
        layer.Panal_Down_Pos[k] = {columnOf(k) * layer.Scale_X, kPanelDownY * layer.Scale_Y};
        layer.Panal_Up_Pos[k] = {columnOf(k) * layer.Scale_X, kPanelUpY * layer.Scale_Y};
    }
}

void buildObjects(Phase& layer)
{
    const CaseRecord& record = layer.caseRecord();
    for (int k = 1; k <= kObjects; ++k) {
        const eng::Vec2 at = record.objectPositions[static_cast<size_t>(k - 1)];
        layer.Finding_Obj_sp[k] = layer.addPicture(eng::formatString(record.objectPattern, k), at.x, at.y, 1,
                                                   indexed("Finding_Obj_sp", k), record.objectScale);
    }
    // Pictures 6 to 10 wait below the screen edge, in the columns of 1 to 5.
    for (int k = 1; k <= kObjects; ++k) {
        layer.Panal_Obj_sp[k] = layer.addPicture(eng::formatString(record.panelPattern, k), columnOf(k),
                                                 k <= 5 ? kPanelUpY : kPanelDownY, 20, indexed("Panal_Obj_sp", k),
                                                 record.panelScale);
    }
}

void startMoregamesPulse(Phase& layer)
{
    const float sx = layer.Scale_X;
    const float sy = layer.Scale_Y;
    layer.Moregames_sp->runAction(eng::repeatForever(
        eng::sequence(eng::wait(2), eng::scaleTo(0.1, 1.1f * sx, 1.1f * sy), eng::scaleTo(0.1, sx, sy))));
}

void reportSlots(eng::JsonWriter& out, const char* name, const Slots<int>& slots)
{
    out.key(name).beginObject();
    for (int k = 1; k <= kObjects; ++k) out.field(std::to_string(k), slots[k]);
    out.endObject();
}

} // namespace

bool Phase::init()
{
    // The base layer has nothing that can fail here.
    const game::DesignSpace space = beginBuild();

    Time_Count = 60;
    Is_Level_Score = 0;
    HINTS = 3;
    fillSlots(*this);

    Bg_sp = addPicture(m_case.background, 512, 384, 0, "Bg_sp");
    Decorate_sp = addPicture(m_case.decoration, 512, 384, 3, "Decorate_sp");
    Top_panal_sp = addPicture("Top_panal.png", 511, 691, 0, "Top_panal_sp");
    Down_Panal_sp = addPicture("Down_Panal.png", 512, 55, 0, "Down_Panal_sp");

    Hint_menu = addHudButton(*this, "Hint.png", [this](eng::ImageButton& b) { Get_isHint(b); }, "Hint_item",
                             Hint_item, "Hint_menu", space.at(76, 55));
    Pause_menu = addHudButton(*this, "Pause.png", [this](eng::ImageButton& b) { Pause_btn_click(b); },
                              "Pause_item", Pause_item, "Pause_menu", space.at(948, 54));
    // Deliberately not scaled: the hint count keeps its font size on every screen.
    Hint_Count_lbl = addLabel(*this, eng::formatString("%d", HINTS).c_str(), 30, "Hint_Count_lbl",
                              space.at(66, 70), false, 10);

    buildObjects(*this);

    Time_lbl = addLabel(*this, "Time =", 30, "Time_lbl", space.at(870, 693), true, 15);
    Time_Count_lbl = addLabel(*this, "00:00", 25, "Time_Count_lbl", space.at(955, 692), true, 15);
    scheduleRepeating("Show_time", 1.0, [this](float dt) { Show_time(dt); });
    // The screen stays on while the level is played (the engine lets go on a pause).
    keepScreenOn(true);
    Score_lbl = addLabel(*this, "Score =", 30, "Score_lbl", space.at(65, 693), true, 15);
    Score_Total_lbl = addLabel(*this, "00 / 100", 25, "Score_Total_lbl", space.at(165, 691), true, 15);
    Score_Count_lbl = addLabel(*this, "00", 25, "Score_Count_lbl", space.at(165, 691), true, 15);
    Score_Count_lbl->setVisible(false);

    Moregames_sp = addPicture("moregames.png", 950, 600, 0, "Moregames_sp");
    startMoregamesPulse(*this);
    startZoom();
    return true;
}

void Phase::reportState(eng::JsonWriter& out) const
{
    Screen::reportState(out);
    reportSlots(out, "Is_Obj_Touched", Is_Obj_Touched);
    reportSlots(out, "Is_Obj_Found", Is_Obj_Found);
    out.field("rightcount", rightcount);
    out.field("Is_Right_Touch", Is_Right_Touch);
    out.key("Is_Obj_Open").beginObject();
    for (int k = 6; k <= kObjects; ++k) out.field(std::to_string(k), Is_Obj_Open[k]);
    out.endObject();
    out.field("Time_Count", Time_Count);
    reportZoom(out);
}

std::unique_ptr<eng::Scene> Phase::newLevelScene() const { return createLevelScene(m_case.number); }

std::unique_ptr<eng::Scene> createLevelScene(int caseNumber)
{
    const std::optional<game::ScreenId> id = game::levelScreen(caseNumber);
    return id ? game::makeScreen(*id) : nullptr;
}

void Phase::onBackKey()
{
    if (AV_Bg_sp) return; // the evidence scan: nothing to go back to
    if (Gameover_sp) {
        tapCentreOf(Pause_Home_item); // the latest overlay's Home
    } else if (eng::engine().director().isPaused()) {
        tapCentreOf(Pause_Resume_item); // only the pause popup pauses
    } else if (eng::ImageButton* resume = openOutOfHintsResume()) {
        tapCentreOf(resume);
    } else {
        tapCentreOf(Pause_item);
    }
}

void Phase::onPlayInterrupted()
{
    if (eng::engine().director().isPaused() || Gameover_sp || AV_Bg_sp) return;
    // The button's own action rather than a tap, so that it opens even where a tap
    // would be dropped (during the fade into the level).
    Pause_btn_click(*Pause_item);
}

void Phase::keepScreenOn(bool on)
{
    if (auto* scene = dynamic_cast<eng::Scene*>(parent())) scene->setKeepsScreenOn(on);
}

// Its buttons are found in the popup's own group: Pause_Resume_item may be the pause
// popup's by now. A closed popup's buttons were moved far off the screen.
eng::ImageButton* Phase::openOutOfHintsResume() const
{
    if (!Out_Of_Hint_menu) return nullptr;
    const eng::Size view = eng::engine().director().visibleSize();
    for (const auto& child : Out_Of_Hint_menu->children()) {
        auto* button = dynamic_cast<eng::ImageButton*>(child.get());
        if (!button || button->name() != "Pause_Resume_item") continue;
        const eng::Rect box = button->worldBox();
        const bool onScreen = box.x1 > 0 && box.y1 > 0 && box.x0 < view.width && box.y0 < view.height;
        return onScreen ? button : nullptr;
    }
    return nullptr;
}

} // namespace level
