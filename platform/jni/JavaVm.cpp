/*
 * Gets a Java VM into this process without linking one: the library is opened at run time, its two
 * entry points are looked up by name, and a VM is created only if the process has none yet. The
 * library and class path are checked on disk before anything is loaded, so a refusal there leaves
 * the process untouched. One lock covers the whole start, so two threads cannot both find no VM
 * and both try to create one.
 */
#include "platform/jni/JavaVm.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

#ifndef VELTRANE_JVM_LIBRARY
// A bare name has no slash, so startJavaVm skips its file check and dlopen looks for it along the
// loader's search path.
#define VELTRANE_JVM_LIBRARY "libjvm.so"
#endif

namespace platform::jni {
namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVms = jint (*)(JavaVM**, jsize, jsize*);

// Returns the VM the process already has, or null if there is none. A thread unknown to that VM is
// attached here, so the caller can use JNI on both paths; creating a VM attaches its thread by
// itself.
JavaVM* existingVm(GetCreatedJavaVms created)
{
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (created(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED) {
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    }
    return vm;
}

} // namespace

std::string defaultJvmLibrary()
{
    const char* home = std::getenv("JAVA_HOME");
    if (home && *home) return std::string(home) + "/lib/server/libjvm.so";
    return VELTRANE_JVM_LIBRARY;
}

JavaVM* startJavaVm(const std::string& classPath, const std::string& library, const JavaVmExtras& extras)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);

    // The VM reads these files itself and would wait for ever on a FIFO in their place.
    struct stat info {};
    if (library.find('/') != std::string::npos && ::stat(library.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        eng::diag("bridge", "cannot load the Java VM library %s: not a regular file", library.c_str());
        return nullptr;
    }
    // Walks the entries between colons. For "a:b" (size 3) it takes "a" at 0, then "b" at 2, where
    // no further colon is found and min() gives 3; start becomes 4 and the loop ends. Empty
    // entries and paths that stat cannot find are passed over.
    for (std::size_t start = 0; start <= classPath.size();) {
        const std::size_t colon = std::min(classPath.find(':', start), classPath.size());
        const std::string entry = classPath.substr(start, colon - start);
        start = colon + 1;
        if (!entry.empty() && ::stat(entry.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            eng::diag("bridge", "the Java class path entry %s is neither a file nor a folder: the Java VM is not started",
                      entry.c_str());
            return nullptr;
        }
    }
    // Never closed: the VM lives in it until the process ends.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        eng::diag("bridge", "cannot load the Java VM library %s: %s", library.c_str(), dlerror());
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVm>(dlsym(handle, "JNI_CreateJavaVM"));
    auto created = reinterpret_cast<GetCreatedJavaVms>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    if (!create || !created) {
        eng::diag("bridge", "%s is not a Java VM library", library.c_str());
        return nullptr;
    }
    // Has to come before the create call, which fails when the process already holds a VM. The
    // class path and extras are not used on this path.
    if (JavaVM* vm = existingVm(created)) return vm;

    // A small heap and one collector thread, since the bridge passes a few short strings
    // a minute; no performance data file in the temp folder.
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath, "-Xrs", "-Xmx64m", "-XX:+UseSerialGC",
                                      "-XX:-UsePerfData"};
    texts.insert(texts.end(), extras.options.begin(), extras.options.end());
    std::vector<JavaVMOption> options;
    // The options point into the strings of `texts`, so that vector must be complete before this
    // loop and stay alive until create returns.
    for (std::string& text : texts) options.push_back(JavaVMOption{text.data(), nullptr});
    char vfprintfOption[] = "vfprintf";
    if (extras.messages) {
        options.push_back(JavaVMOption{vfprintfOption, reinterpret_cast<void*>(extras.messages)});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        eng::diag("bridge", "the Java VM did not start (JNI error %d)", static_cast<int>(result));
        return nullptr;
    }
    return vm;
}

} // namespace platform::jni
