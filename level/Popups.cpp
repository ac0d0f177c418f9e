/*
 * Builds, attaches, animates and moves the level's popup buttons. Callers fill a group through
 * addButton, may start growIn on each button, then hand the group to attach, which gives it to the
 * layer. Closing only moves the buttons away, so their nodes stay in the scene.
 */
#include "level/Popups.hpp"

#include "engine/Action.hpp"
#include "level/Phase.hpp"

namespace level {

// Absolute scales: the grown node ends at its natural size whatever the factors.
void Phase::growIn(eng::Node& node)
{
    // The sequence lasts 0.7 s: a 0.1 s wait and six 0.1 s steps, overshooting to 1.3 before
    // settling at 1.
    node.setScale(0);
    node.runAction(eng::sequence(eng::wait(0.1), eng::scaleTo(0.1, 0.1f), eng::scaleTo(0.1, 0.3f),
                                 eng::scaleTo(0.1, 0.6f), eng::scaleTo(0.1, 0.9f), eng::scaleTo(0.1, 1.3f),
                                 eng::scaleTo(0.1, 1.0f)));
}

namespace popup {

eng::ImageButton* addButton(eng::ButtonGroup& group, const game::DesignSpace& space, ButtonDef def)
{
    auto button = std::make_unique<eng::ImageButton>(def.picture, def.picture, std::move(def.action));
    button->setName(def.name);
    button->setPosition(space.at(def.at.x, def.at.y));
    button->setScale(def.scale * space.sx, def.scale * space.sy);
    // The group takes ownership; the returned pointer is for the caller's member.
    return group.addButton(std::move(button));
}

eng::ButtonGroup* attach(eng::Node& layer, std::unique_ptr<eng::ButtonGroup> group,
                         const game::DesignSpace& space, const char* name)
{
    group->setName(name);
    group->setPosition(space.at(kGroupAt.x, kGroupAt.y));
    return layer.addChild(std::move(group), kGroupZ);
}

void moveWithin(eng::Node* node, const game::DesignSpace& space, eng::Vec2 designPoint)
{
    if (node) node->setPosition(space.at(designPoint.x, designPoint.y));
}

} // namespace popup
} // namespace level
