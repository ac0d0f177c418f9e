#pragma once
// Parts shared by the level's popups (pause popup, game-over overlay, out-of-hints
// popup): buttons with one picture for both states, in a group at the popups' corner.
#include <memory>

#include "engine/scene/Button.hpp"
#include "engine/scene/Node.hpp"
#include "game/Game.hpp"

namespace level::popup {

// Where every level popup's group sits, in design space, and its drawing order.
inline constexpr eng::Vec2 kGroupAt{2, 5};
inline constexpr int kGroupZ = 20;
// Closing a popup moves its buttons here (design space, within their group).
inline constexpr eng::Vec2 kFarAway{100000, 10000};

struct ButtonDef {
    const char* picture = "";  // shown pressed or not
    eng::ButtonAction action;  // none: the button only takes the touches on it
    eng::Vec2 at;              // design point within the group
    float scale = 1;           // times the design-space factors; 0 for a grow-in
    const char* name = "";     // the member that refers to it
};

// Adds a button to a popup group and returns it.
eng::ImageButton* addButton(eng::ButtonGroup& group, const game::DesignSpace& space, ButtonDef def);

// Places a popup group at the popups' corner and adds it to the layer at their z.
eng::ButtonGroup* attach(eng::Node& layer, std::unique_ptr<eng::ButtonGroup> group,
                         const game::DesignSpace& space, const char* name);

// Moves a node to a design point within its parent; a null member is left alone.
void moveWithin(eng::Node* node, const game::DesignSpace& space, eng::Vec2 designPoint);

} // namespace level::popup
