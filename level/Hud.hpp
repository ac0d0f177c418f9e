#pragma once
// Pieces of the level's head-up display that its parts share: black labels in the
// game's font and buttons in a group of their own.
#include "engine/scene/Button.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/Node.hpp"
#include "game/Game.hpp"

namespace level::hud {

struct LabelDef {
    const char* text = "";
    float size = 30;
    const char* name = "";
    eng::Vec2 at;       // view units
    bool scaled = true; // stretched by the design-space factors
    int z = 15;
};

eng::Label* addLabel(eng::Node& layer, const game::DesignSpace& space, const LabelDef& def);

// A group holding one image button (one picture for both states) at its origin,
// the button stretched by the factors, the group at `at` (view units) at z 10.
// `item` is set to the button; the group is returned.
eng::ButtonGroup* addButton(eng::Node& layer, const game::DesignSpace& space, const char* picture,
                            eng::ButtonAction action, const char* itemName, eng::ImageButton*& item,
                            const char* groupName, eng::Vec2 at);

} // namespace level::hud
