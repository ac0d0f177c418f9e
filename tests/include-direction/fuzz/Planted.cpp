// A fuzz target links the engine alone.
#include "game/Globals.hpp"
