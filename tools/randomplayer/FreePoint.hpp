#pragma once
// Where a tap can land so that only the node meant takes it: shared by the player's
// scripted play-throughs and the game's tests.
#include <optional>
#include <vector>

#include "engine/scene/Button.hpp"
#include "engine/scene/Node.hpp"

namespace randomplayer {

// The boxes of every button under `node` that can be hit now.
inline void collectButtonBoxes(const eng::Node& node, std::vector<eng::Rect>& out)
{
    if (auto* button = dynamic_cast<const eng::ImageButton*>(&node); button && button->canBeHit()) {
        out.push_back(button->worldBox());
    }
    for (const auto& child : node.children()) collectButtonBoxes(*child, out);
}

// The point of `area` nearest its centre that lies in none of `avoid`, on a 2-unit grid.
inline std::optional<eng::Vec2> freePoint(eng::Rect area, const std::vector<eng::Rect>& avoid)
{
    const eng::Vec2 mid{(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2};
    std::optional<eng::Vec2> best;
    float bestDistance = 0;
    for (float x = area.x0; x <= area.x1; x += 2) {
        for (float y = area.y0; y <= area.y1; y += 2) {
            bool clear = true;
            for (const eng::Rect& r : avoid) clear = clear && !r.contains({x, y});
            const float d = (x - mid.x) * (x - mid.x) + (y - mid.y) * (y - mid.y);
            if (clear && (!best || d < bestDistance)) {
                best = eng::Vec2{x, y};
                bestDistance = d;
            }
        }
    }
    return best;
}

} // namespace randomplayer
