#include "app/BackKey.hpp"

#include "engine/Engine.hpp"
#include "level/Phase.hpp"
#include "screens/MainScreen.hpp"

namespace game {
namespace {

// A touch id of its own, so that a held mouse button or finger is left alone.
constexpr int kBackTouch = 1000;

void tapCentreOf(const eng::Node* node)
{
    if (!node) return;
    const eng::Rect box = node->worldBox();
    const eng::Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    eng::TouchDispatcher& touches = eng::engine().touches();
    touches.touchBegan(kBackTouch, centre);
    touches.touchEnded(kBackTouch, centre);
}

} // namespace

void goBack()
{
    eng::Director& director = eng::engine().director();
    eng::Scene* scene = director.runningScene();
    eng::Layer* screen = scene ? scene->screen() : nullptr;
    if (auto* main = dynamic_cast<screens::MainScreen*>(screen)) {
        // The exit button's hit area is what a tap is tested against.
        tapCentreOf(main->Touch_area_sp[3]);
    } else if (auto* phase = dynamic_cast<level::Phase*>(screen)) {
        // Only the pause popup turns the pause switch on.
        tapCentreOf(director.isPaused() ? static_cast<eng::Node*>(phase->Pause_Resume_item)
                                        : static_cast<eng::Node*>(phase->Pause_item));
    }
}

} // namespace game
