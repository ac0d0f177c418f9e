#pragma once
// Every kind of include a screen may have: none of these is reported.
#include <gtest/gtest.h>
#include <vector>

#include "Beside.hpp"
#include "engine/scene/Node.hpp"
#include "engine/sdl/Desktop.hpp"
#include "game/Screen.hpp"
#include "platform/Bridge.hpp"
#include "screens/MainScreen.hpp"
