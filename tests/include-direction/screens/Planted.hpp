#pragma once
// Back to the composition root.
#include "app/Screens.hpp"
// The settings store's insides, by climbing out of the folder.
#include "../engine/src/store/AtomicFile.hpp"
// The bridge's sides are the composition root's to choose.
#include "platform/jni/BridgeChoice.hpp"
