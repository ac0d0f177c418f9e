/*
 * Takes the bridge's options out of the command line and, when the Java side is chosen, starts the
 * VM and installs that side. Parsing works on copies, so a refused command line changes neither
 * the arguments nor the options.
 */
#include "platform/jni/BridgeChoice.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Options.hpp"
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
    std::vector<std::string> rest;
    // Starts from the caller's values, so an option that is not given keeps its earlier setting.
    BridgeOptions taken = *options;
    bool classPathGiven = false;
    eng::OptionReader reader(args);
    while (reader.next()) {
        if (reader.is("--bridge")) {
            if (auto side = reader.choice({"none", "jvm"}, "--bridge takes none or jvm")) taken.side = *side;
        } else if (reader.is("--class-path")) {
            if (auto path = reader.text()) taken.classPath = *path;
            classPathGiven = true;
        } else {
            rest.push_back(reader.option());
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!reader.refused() && classPathGiven && taken.side != "jvm") reader.refuse("--class-path goes with --bridge jvm");
    if (reader.refused()) {
        *error = reader.error();
        return false;
    }
    *options = std::move(taken);
    // Only the options not recognised here remain, in their order, for the next reader.
    args = std::move(rest);
    return true;
}

void startBridge(const BridgeOptions& options)
{
    if (options.side != "jvm") return;
#if VELTRANE_HAVE_JVM
    const std::string classPath = options.classPath.empty() ? VELTRANE_DEFAULT_CLASS_PATH : options.classPath;
    JavaVM* vm = jni::startJavaVm(classPath);
    // Without a VM the installed side stays as it was.
    if (!vm) return;
    // Held for the rest of the process, as the VM is.
    static std::unique_ptr<jni::JvmSide> side;
    side = jni::JvmSide::connect(vm);
    // Should connect yield null, null is installed and calls are only reported.
    setPlatformSide(side.get());
#else
    eng::diag("bridge", "this build has no Java VM (no JDK was found); calls are only reported");
#endif
}

} // namespace platform
