// The native library's entry on Android: System.loadLibrary() hands over the
// application's VM, on a thread whose class loader sees the application's classes, so
// the bridge's class is looked up here and kept for every later call from any thread.
#include <jni.h>

#include <memory>

#include "platform/Bridge.hpp"
#include "platform/jni/JvmSide.hpp"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    // Lives as long as the library: the VM never unloads it on Android.
    static std::unique_ptr<platform::jni::JvmSide> side;
    std::unique_ptr<platform::jni::JvmSide> fresh = platform::jni::JvmSide::connect(vm);
    platform::setPlatformSide(fresh.get());
    side = std::move(fresh);
    return JNI_VERSION_1_6;
}
