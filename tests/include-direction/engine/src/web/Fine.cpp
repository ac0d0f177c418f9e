// Every kind of include a backend may have: none of these is reported.
#include <emscripten.h>

#include "WebCanvas.hpp"
#include "engine/backend/Canvas.hpp"
#include "engine/web/Web.hpp"
