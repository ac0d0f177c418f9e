#include "app/BackKey.hpp"

#include "engine/Engine.hpp"
#include "game/Screen.hpp"

namespace game {
namespace {

Screen* runningScreen()
{
    eng::Scene* scene = eng::engine().director().runningScene();
    return dynamic_cast<Screen*>(scene ? scene->screen() : nullptr);
}

} // namespace

void goBack()
{
    if (Screen* screen = runningScreen()) screen->onBackKey();
}

void interruptPlay()
{
    if (Screen* screen = runningScreen()) screen->onPlayInterrupted();
}

} // namespace game
