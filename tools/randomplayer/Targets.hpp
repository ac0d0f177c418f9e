#pragma once
// Where to touch: the live boxes of a scene's nodes, and the node that a player who
// wants to get on would touch next on each screen.
#include <string>
#include <vector>

#include "engine/core/Types.hpp"
#include "engine/scene/Node.hpp"
#include "tools/randomplayer/Random.hpp"

namespace randomplayer {

// Every node of the scene below its layer whose box, clipped to the view, is not
// empty: pictures, buttons (also the hidden hit areas), labels and particle systems.
std::vector<eng::Rect> liveBoxes(const eng::Scene& scene, eng::Size view);

// A point in the box; `margin` (0 to 0.5) keeps it off the edges by that fraction.
eng::Vec2 pointIn(Random& random, const eng::Rect& box, float margin = 0);

// The box of the node that leads on from this screen: the play button, an open case,
// an agency, an object still hidden, the popup button that goes on, Next. Empty when
// there is nothing to touch now (a popup still growing in, the scan running).
std::vector<eng::Rect> forwardBoxes(const eng::Scene& scene, Random& random);

} // namespace randomplayer
