/*
 * Parses the bridge's two start-up arguments and then acts on the result. takeBridgeOptions()
 * fills a BridgeOptions, and startBridge() reads it to start the VM, connect the Java side and
 * install it. If the VM does not start, nothing is installed, so calls are still only reported.
 */
#include "platform/jni/BridgeChoice.hpp"

#include <memory>

#include "engine/Log.hpp"
#include "platform/Bridge.hpp"

#if VELTRANE_HAVE_JVM
#include "platform/jni/JavaVm.hpp"
#include "platform/jni/JvmSide.hpp"
#endif

#ifndef VELTRANE_DEFAULT_CLASS_PATH
#define VELTRANE_DEFAULT_CLASS_PATH ""
#endif

namespace platform {

bool takeBridgeOptions(std::vector<std::string>& args, BridgeOptions* options, std::string* error)
{
    // Filled apart from args and moved over at the end, so a failed parse leaves args untouched,
    // while options may already be partly changed.
    std::vector<std::string> rest;
    bool classPathGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--bridge" && arg != "--class-path") {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = arg + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, and a repeated option
        // overrides the earlier one.
        const std::string& value = args[++i];
        if (arg == "--bridge") {
            if (value != "none" && value != "jvm") {
                *error = "--bridge takes none or jvm";
                return false;
            }
            options->side = value;
        } else {
            options->classPath = value;
            classPathGiven = true;
        }
    }
    // Tested after the loop so that the two options may come in either order.
    if (classPathGiven && options->side != "jvm") {
        *error = "--class-path goes with --bridge jvm";
        return false;
    }
    args = std::move(rest);
    return true;
}

void startBridge(const BridgeOptions& options)
{
    if (options.side != "jvm") return;
#if VELTRANE_HAVE_JVM
    const std::string classPath = options.classPath.empty() ? VELTRANE_DEFAULT_CLASS_PATH : options.classPath;
    JavaVM* vm = jni::startJavaVm(classPath);
    if (!vm) return;
    // Held for the rest of the process, as the VM is.
    static std::unique_ptr<jni::JvmSide> side;
    side = jni::JvmSide::connect(vm);
    // connect() may have returned null, which installs no side.
    setPlatformSide(side.get());
#else
    eng::diag("bridge", "this build has no Java VM (no JDK was found); calls are only reported");
#endif
}

} // namespace platform
