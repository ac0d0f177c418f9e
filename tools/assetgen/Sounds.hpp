#pragma once
// The pack's sounds, each made by a recipe in Sounds.cpp from the voices of Synth.hpp.
#include <optional>
#include <string>
#include <vector>

#include "Synth.hpp"

namespace assetgen {

// Names of the sounds that have a recipe, effects and music together.
std::vector<std::string> soundNames();

// The finished track for one name (normalised; music loops seamlessly), or
// nothing when no recipe has that name.
std::optional<Track> makeSound(const std::string& name);

} // namespace assetgen
