#pragma once
// The screen registry at the edge, by class name: what the runner's `--scene NAME` and
// the tests ask for. Inside the game every change of screen goes by id
// (game/ScreenId.hpp).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Node.hpp"

namespace game {

// Hands the table of every screen to the game (game::makeScreen); the application
// object does it when it is made.
void installScreens();

// A new scene of the named screen class, built at once; null for an unknown name.
std::unique_ptr<eng::Scene> makeScreen(std::string_view className);
std::vector<std::string_view> screenNames();

// The scene that start-up runs first.
std::unique_ptr<eng::Scene> makeFirstScreen();

} // namespace game
