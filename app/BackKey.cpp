#include "app/BackKey.hpp"

#include "engine/core/Engine.hpp"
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
    // No touch begins while a scene change fades, so no button goes back then: the
    // screens without one wait for the fade's end too.
    if (eng::engine().director().isFading()) return;
    if (Screen* screen = runningScreen()) screen->onBackKey();
}

void interruptPlay()
{
    if (Screen* screen = runningScreen()) screen->onPlayInterrupted();
}

} // namespace game
