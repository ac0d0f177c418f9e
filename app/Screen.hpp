#pragma once
// What every screen does the same way: its scene is built by a factory that builds the
// layer at once, and the layer takes one touch at a time, claiming what it is given.
#include <memory>

#include "engine/Engine.hpp"
#include "engine/Node.hpp"
#include "engine/Touch.hpp"

namespace game {

// A new scene showing a new T, built at once; null when T's build fails.
template <class T>
std::unique_ptr<eng::Scene> buildScene(const char* className)
{
    auto scene = std::make_unique<eng::Scene>(className);
    T* layer = scene->addChild(std::make_unique<T>());
    if (!layer->init()) return nullptr;
    return scene;
}

// Routes the three phases of a touch to the layer's handlers; the layer's own claim
// hides the touch from everything behind it.
template <class T>
void listenToTouches(T& layer)
{
    eng::engine().touches().addListener(layer, {
                                                   .began = [&layer](const eng::Touch& t) { return layer.onTouchBegan(t); },
                                                   .moved = [&layer](const eng::Touch& t) { layer.onTouchMoved(t); },
                                                   .ended = [&layer](const eng::Touch& t) { layer.onTouchEnded(t); },
                                                   .swallows = true,
                                               });
}

} // namespace game
