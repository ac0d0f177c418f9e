/*
 * Queues the wait and the scale steps as one sequence on the node.
 */
#include "game/Grow.hpp"

#include <vector>

#include "engine/scene/Action.hpp"

namespace game {

void growIn(eng::Node& node)
{
    constexpr float kSteps[] = {0.1f, 0.3f, 0.6f, 0.9f, 1.3f, 1.0f};
    std::vector<eng::ActionPtr> steps;
    steps.push_back(eng::wait(0.1));
    for (float scale : kSteps) steps.push_back(eng::scaleTo(0.1, scale));
    // Set at once, or the node would show at its old scale during the wait.
    node.setScale(0);
    node.runAction(eng::sequence(std::move(steps)));
}

} // namespace game
