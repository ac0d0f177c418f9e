/*
 * Builds labels and single-button groups, names, places and scales them, and hands them to the
 * layer, returning plain pointers to nodes the layer then owns.
 */
#include "level/Hud.hpp"

namespace level::hud {

eng::Label* addLabel(eng::Node& layer, const game::DesignSpace& space, const LabelDef& def)
{
    auto label = std::make_unique<eng::Label>(
        eng::LabelDef{.font = game::kFont, .size = def.size, .text = def.text, .color = eng::Color::black()});
    label->setName(def.name);
    label->setPosition(def.at);
    label->setScale(def.scaled ? space.sx : 1, def.scaled ? space.sy : 1);
    return layer.addChild(std::move(label), def.z);
}

eng::ButtonGroup* addButton(eng::Node& layer, const game::DesignSpace& space, const char* picture,
                            eng::ButtonAction action, const char* itemName, eng::ImageButton*& item,
                            const char* groupName, eng::Vec2 at)
{
    auto button = std::make_unique<eng::ImageButton>(picture, picture, std::move(action));
    button->setName(itemName);
    button->setScale(space.sx, space.sy);
    auto group = std::make_unique<eng::ButtonGroup>();
    item = group->addButton(std::move(button));
    group->setName(groupName);
    group->setPosition(at);
    // The button already carries the factors, and a parent's scale multiplies its child's: with sx
    // at 2, scaling the group too would draw the button four times as wide.
    group->setScale(1, 1);
    return layer.addChild(std::move(group), 10);
}

} // namespace level::hud
