/*
 * Builds the exit dialog and its two buttons and carries out the choice. The button callbacks and
 * the back key meet in the same two handlers, as the back key taps No instead of having a path of
 * its own.
 */
#include "screens/Exit_File.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/Game.hpp"
#include "game/Grow.hpp"

namespace screens {

bool Exit_File::init()
{
    const game::DesignSpace space = beginBuild();

    Exit_Bg_sp = addPicture("Exit_Bg.png", 512, 384, 15, "Exit_Bg_sp");
    game::growIn(*Exit_Bg_sp);

    // The callback holds this screen's pointer, which stays good because the button ends up in a
    // group that the screen owns.
    auto yes = makeButton("Exit_Yes.png", [this](eng::ImageButton& b) { menuCloseCallback(b); }, 330, 360,
                          "Exit_Yes_btn");
    auto no = makeButton("Exit_No.png", [this](eng::ImageButton& b) { Resume_game(b); }, 665, 365, "Exit_No_btn");

    auto menu = std::make_unique<eng::ButtonGroup>();
    // The group takes ownership; the members keep plain pointers for later use, such as
    // onBackKey's.
    Exit_Yes_btn = menu->addButton(std::move(yes));
    Exit_No_btn = menu->addButton(std::move(no));
    menu->setPosition(space.at(2, 5));
    menu->setName("Exit_menu");
    Exit_menu = addChild(std::move(menu), 20);
    return true;
}

// A button with one picture for both looks, placed within its group, growing in.
std::unique_ptr<eng::ImageButton> Exit_File::makeButton(const char* picture, eng::ButtonAction action, float x,
                                                        float y, const char* name)
{
    auto button = std::make_unique<eng::ImageButton>(picture, picture, std::move(action));
    button->setPosition({x * Scale_X, y * Scale_Y});
    button->setName(name);
    game::growIn(*button);
    return button;
}

void Exit_File::onBackKey() { tapCentreOf(Exit_No_btn); }

void Exit_File::menuCloseCallback(eng::ImageButton& /*sender*/)
{
    // The director is ended first, since nothing after exitProcess can be relied on to run.
    eng::engine().director().end();
    eng::engine().exitProcess(0);
}

void Exit_File::Resume_game(eng::ImageButton& /*sender*/)
{
    eng::log("restartgame");
    eng::engine().director().replaceScene(game::makeScreen(game::ScreenId::MainScreen));
    game::playEffect("Button.mp3");
}

} // namespace screens
