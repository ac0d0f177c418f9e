// The engine's insides may reach each other, never the game.
#include "app/Screens.hpp"
#include "core/RegularFile.hpp"
