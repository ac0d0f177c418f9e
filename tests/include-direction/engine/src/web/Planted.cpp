// The browser backend reaching into the game it runs.
#include "game/Globals.hpp"
// A backend sees the engine through its public headers only.
#include "core/RegularFile.hpp"
