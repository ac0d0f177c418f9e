#pragma once
// Back to the composition root.
#include "app/Screens.hpp"
