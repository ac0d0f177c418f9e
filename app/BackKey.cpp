#include "app/BackKey.hpp"

#include "engine/Engine.hpp"
#include "game/Screen.hpp"

namespace game {

void goBack()
{
    eng::Scene* scene = eng::engine().director().runningScene();
    if (auto* screen = dynamic_cast<Screen*>(scene ? scene->screen() : nullptr)) screen->onBackKey();
}

} // namespace game
