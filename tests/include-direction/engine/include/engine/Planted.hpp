#pragma once
// A public header of the engine naming the game.
#include "level/Phase.hpp"
