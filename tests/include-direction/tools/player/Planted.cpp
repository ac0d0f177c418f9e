// A tool uses the engine's public headers, not its insides.
#include "engine/src/store/AtomicFile.hpp"
