/*
 * Prepares a layer to be laid out in design space and to receive touches. beginBuild() must run
 * before addPicture(), which multiplies by the factors stored there; they start at 0 and would
 * shrink a picture to nothing. Touches then reach the virtual handlers through the listener, so a
 * derived screen changes its response by overriding them.
 */
#include "game/Screen.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"

namespace game {
namespace {

constexpr int kBackTouch = 1000;

} // namespace

void Screen::reportState(eng::JsonWriter& out) const
{
    out.field("Scale_X", Scale_X);
    out.field("Scale_Y", Scale_Y);
}

bool Screen::onTouchBegan(const eng::Touch& /*touch*/) { return true; }

void Screen::onTouchMoved(const eng::Touch& /*touch*/) {}

void Screen::onTouchEnded(const eng::Touch& touch)
{
    eng::log("Toched Ended...:Point(POSX*%3.0f,POSY*%3.0f)", touch.location.x, touch.location.y);
}

DesignSpace Screen::beginBuild()
{
    const DesignSpace view = DesignSpace::ofView();
    Scale_X = view.sx;
    Scale_Y = view.sy;
    // The layer's own claim hides the touch from everything behind it.
    eng::engine().touches().addListener(*this, {
                                                   .began = [this](const eng::Touch& t) { return onTouchBegan(t); },
                                                   .moved = [this](const eng::Touch& t) { onTouchMoved(t); },
                                                   .ended = [this](const eng::Touch& t) { onTouchEnded(t); },
                                                   .swallows = true,
                                               });
    return view;
}

eng::Sprite* Screen::addPicture(std::string picture, float x, float y, int z, std::string name, float scale)
{
    // The layer takes ownership; the pointer returned is only borrowed.
    eng::Sprite* sprite = addChild(std::make_unique<eng::Sprite>(std::move(picture)), z);
    sprite->setPosition({x * Scale_X, y * Scale_Y});
    // With factors 2 and 1, a scale of 1.3 becomes 2.6 across and 1.3 up.
    sprite->setScale(scale * Scale_X, scale * Scale_Y);
    sprite->setName(std::move(name));
    return sprite;
}

// Goes through the shared dispatcher, not straight to the node, so the usual touch handling
// decides who gets the tap. The centre is worked out first and the node is not used afterwards, so
// a handler may remove it.
void Screen::tapCentreOf(const eng::Node* node)
{
    if (!node) return;
    const eng::Rect box = node->worldBox();
    const eng::Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    eng::TouchDispatcher& touches = eng::engine().touches();
    touches.touchBegan(kBackTouch, centre);
    touches.touchEnded(kBackTouch, centre);
}

} // namespace game
