#pragma once
// The shared folder reaching up into a level.
#include "level/Phase.hpp"
// The engine's insides.
#include <engine/src/sdl/SdlCanvas.hpp>
// Climbing out of the folder.
#include "../app/Screens.hpp"
