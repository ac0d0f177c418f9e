#pragma once
// The grow-in of the dialogs and popups: a short wait, then a pop from nothing to the
// natural size with one overshoot.
#include "engine/scene/Node.hpp"

namespace game {

// Sets the node's scale to 0, then runs: wait 0.1 s, then uniform scales 0.1, 0.3,
// 0.6, 0.9, 1.3 and 1.0, each in 0.1 s (0.7 s in all). The scales are absolute: the
// design-space factors are not applied, so the node ends at its natural size.
void growIn(eng::Node& node);

} // namespace game
