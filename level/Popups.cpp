/*
 * Turns design-space points and scales into placed nodes for the popups. Buttons go into a group
 * and the group onto a layer; ownership moves into the tree, and the raw pointers handed back are
 * for later changes such as moveWithin.
 */
#include "level/Popups.hpp"

namespace level::popup {

eng::ImageButton* addButton(eng::ButtonGroup& group, const game::DesignSpace& space, ButtonDef def)
{
    auto button = std::make_unique<eng::ImageButton>(def.picture, def.picture, std::move(def.action));
    button->setName(def.name);
    button->setPosition(space.at(def.at.x, def.at.y));
    // A scale of 1 gives exactly space.sx by space.sy; 0 leaves nothing to see until something
    // grows it.
    button->setScale(def.scale * space.sx, def.scale * space.sy);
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

} // namespace level::popup
