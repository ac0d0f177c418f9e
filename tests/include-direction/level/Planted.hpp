#pragma once
// A level reaching into a menu screen instead of naming its id.
#include "screens/MainScreen.hpp"
// The bridge's JNI side, not its interface.
#include "platform/jni/JvmSide.hpp"
