#pragma once
// Where a tap on a hidden object does not count or cannot be aimed: outside the band
// of the level that takes finds, and under the opaque pixels of its HUD.
#include <optional>
#include <string>

#include "Image.hpp"

namespace visibility {

// The mask, opaque where blocked, of the level of case `number` on a 1024 x 768 view,
// built by the game itself from the pack in `assets`; null (with the reason on
// standard error) when the level or a HUD picture cannot be had.
std::optional<Image> blockedArea(const std::string& assets, int number);

} // namespace visibility
