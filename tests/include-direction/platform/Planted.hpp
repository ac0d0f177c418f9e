#pragma once
// The bridge knows nothing of the game's state.
#include "game/Globals.hpp"
