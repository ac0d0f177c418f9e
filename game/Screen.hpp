#pragma once
// The base of every screen's layer: the design-space factors, the build preamble, the
// touch handlers with their shared defaults, the state report and the placement of a
// picture in design space. A screen's scene is built by a factory that builds the
// layer at once.
#include <memory>
#include <string>

#include "engine/input/Touch.hpp"
#include "engine/input/TouchTargets.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Game.hpp"
#include "game/ScreenId.hpp"

namespace game {

class Screen : public eng::Layer {
public:
    explicit Screen(ScreenId id) : m_id(id) {}

    ScreenId id() const { return m_id; }
    std::string_view className() const override { return screenName(m_id); }
    // The factors; a screen with more to show writes this first.
    void reportState(eng::JsonWriter& out) const override;

    // The layer takes every touch it is given (default: claims it, does nothing with
    // a move, logs the end).
    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& touch);
    virtual void onTouchEnded(const eng::Touch& touch);

    // The back key (Escape, a phone's back gesture). Where the screen has a button
    // for going back it taps that button (tapCentreOf), so that back does exactly what
    // a finger would; a screen without one runs its own change to the screen before
    // it. By default nothing happens.
    virtual void onBackKey() {}
    // The player cannot see or play the game for now (a lost focus, a hidden page, the
    // turn-your-phone prompt, the background and the return from it). A screen with
    // a clock stops it here; by default nothing happens.
    virtual void onPlayInterrupted() {}

    // Horizontal and vertical design-space factors (visible size / 1024 x 768).
    float Scale_X = 0;
    float Scale_Y = 0;

    // A picture at a design point, stretched by the factors times `scale`, added at z.
    eng::Sprite* addPicture(std::string picture, float x, float y, int z, std::string name, float scale = 1);

protected:
    // The start of every build: takes the factors from the visible size and starts
    // listening to touches. Returns the design space of the factors.
    DesignSpace beginBuild();

    // A tap (down and up) at the centre of the node's box, under a touch id of its own
    // so that a held mouse button or finger is left alone; a null node is no tap.
    static void tapCentreOf(const eng::Node* node);

private:
    ScreenId m_id;
};

// A new scene showing a new T (a Screen with a static kId), built at once by its
// init(); null when that build fails.
template <class T>
std::unique_ptr<eng::Scene> buildScene()
{
    auto scene = std::make_unique<eng::Scene>(std::string(screenName(T::kId)));
    T* layer = scene->addChild(std::make_unique<T>());
    if (!layer->init()) return nullptr;
    return scene;
}

} // namespace game
