#include "screens/Level_Complite_Screen.hpp"

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"

namespace screens {
namespace {

// Every element of the screen is drawn at this order; later ones in front.
constexpr int kZ = 25;
constexpr const char* kClick = "Button.mp3";
constexpr int kLastCase = 5;
constexpr float kButtonScale = 0.5f;
// The stamp starts at this many times the factors and shrinks in absolute steps.
constexpr float kStampScale = 7;

} // namespace

bool Level_Complite_Screen::init()
{
    beginBuild();

    Select_Level = eng::engine().settings().getInt(keys::Select_Level);
    eng::log("Select_Level :%d", Select_Level);

    Jail_Bg_transparnt_sp = addPicture("Jail_Bg_transparnt.png", 325, 462, kZ, "Jail_Bg_transparnt_sp");
    addGuiltyMan();
    // Added after the guilty man, so the bars are drawn over him.
    Jail_Bg_sp = addPicture("Jail_Bg.png", 512, 384, kZ, "Jail_Bg_sp");
    Cop_sp = addPicture("Cop.png", 788, 204, kZ, "Cop_sp");
    addButtons();

    scheduleOnce("Enter_Gultiy_text", 1.2, [this](float dt) { Enter_Gultiy_text(dt); });
    return true;
}

// The man of the stored case walks in from the left edge; no man outside 1 to 5.
void Level_Complite_Screen::addGuiltyMan()
{
    if (Select_Level < 1 || Select_Level > kLastCase) return;
    const std::string picture = "Jail_gilty_man_" + std::to_string(Select_Level) + ".png";
    Gilty_man_sp = addPicture(picture.c_str(), 0, 453, kZ, "Gilty_man_sp");
    Gilty_man_sp->runAction(eng::moveTo(1.0, {322 * Scale_X, 453 * Scale_Y}));
}

void Level_Complite_Screen::addButtons()
{
    auto home = makeButton("Pause_Home.png", [this](eng::ImageButton& b) { clickedHomePopup(b); }, 146, 114,
                           "Home_btn");
    auto next = makeButton("Next_lvl_btn.png", [this](eng::ImageButton& b) { Go_to_Next(b); }, 314, 120,
                           "Next_lvl_btn");
    auto menu = std::make_unique<eng::ButtonGroup>();
    Next_lvl_btn = menu->addButton(std::move(next));
    Home_btn = menu->addButton(std::move(home));
    menu->setPosition({2 * Scale_X, 5 * Scale_Y});
    menu->setName("Level_Complite_menu");
    Level_Complite_menu = addChild(std::move(menu), kZ);
}

// A button with one picture for both looks, placed within its group at half the factors.
std::unique_ptr<eng::ImageButton> Level_Complite_Screen::makeButton(const char* picture, eng::ButtonAction action,
                                                                    float x, float y, const char* name)
{
    auto button = std::make_unique<eng::ImageButton>(picture, picture, std::move(action));
    button->setPosition({x * Scale_X, y * Scale_Y});
    button->setScale(kButtonScale * Scale_X, kButtonScale * Scale_Y);
    button->setName(name);
    return button;
}

void Level_Complite_Screen::Enter_Gultiy_text(float /*dt*/)
{
    Gulity_Type_sp = addPicture("Gulity_Type.png", 211, 531, kZ, "Gulity_Type_sp");
    Gulity_Type_sp->setScale(kStampScale * Scale_X, kStampScale * Scale_Y);
    Gulity_Type_sp->setRotation(-400);
    // Absolute steps: the stamp ends at its natural size whatever the factors.
    std::vector<eng::ActionPtr> steps;
    for (int scale = 7; scale >= 1; --scale) steps.push_back(eng::scaleTo(0.05, static_cast<float>(scale)));
    Gulity_Type_sp->runAction(eng::sequence(std::move(steps)));
}

void Level_Complite_Screen::Go_to_Next(eng::ImageButton& /*sender*/)
{
    game::playEffect(kClick);
    const int unlocked = Get_Level_No;
    if (unlocked < 1 || unlocked > kLastCase) return;
    Select_Level = game::storeAndReadBack(keys::Select_Level, unlocked);
    eng::log("Select_Level :%d", Select_Level);
    // Deliberately home once case 5 is open, with 5 stored: Next never leads into case 5.
    eng::engine().director().replaceScene(
        game::makeScreen(unlocked == kLastCase ? game::ScreenId::MainScreen : game::ScreenId::Select_File));
}

void Level_Complite_Screen::onBackKey() { tapCentreOf(Home_btn); }

void Level_Complite_Screen::clickedHomePopup(eng::ImageButton& /*sender*/)
{
    game::playEffect(kClick);
    eng::log("clickedHomePopup");
    eng::engine().director().replaceScene(game::makeScreen(game::ScreenId::MainScreen));
}

} // namespace screens
