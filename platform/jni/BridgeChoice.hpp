#pragma once
// The start-up's choice of the bridge's platform side: none (each call is only
// reported) or the Java side in a VM of this process ("--bridge jvm", the desktop
// and the tests). On Android the library's JNI_OnLoad installs the Java side instead.
#include <string>
#include <vector>

namespace platform {

struct BridgeOptions {
    std::string side = "none"; // "none" or "jvm"
    std::string classPath;     // empty: the Java side built with the game
};

// Takes "--bridge none|jvm" and "--class-path PATH" out of `args` and leaves the rest
// in order. False, with *error set, for an unknown side, a missing value, or a class
// path without "--bridge jvm".
bool takeBridgeOptions(std::vector<std::string>& args, BridgeOptions* options, std::string* error);

// Installs the chosen side for the rest of the process. A side that cannot start (no
// VM in this build, a VM that does not start, a class path without the bridge's class)
// is one diagnostic, and the calls are only reported.
void startBridge(const BridgeOptions& options);

} // namespace platform
