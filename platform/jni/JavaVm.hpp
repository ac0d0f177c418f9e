#pragma once
// A Java VM inside this process, for the desktop and the tests; on Android the
// application's VM is handed over instead (see OnLoad.cpp).
#include <jni.h>

#include <cstdio>
#include <cstdarg>
#include <string>
#include <vector>

namespace platform::jni {

// The VM library to load: $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set,
// otherwise the one found when the game was built. The game does not link it, so it
// starts on a machine without Java.
std::string defaultJvmLibrary();

// Loads the VM library and starts the process's Java VM with `classPath` (a
// ':'-separated list of folders and jars). A process holds one VM, and HotSpot cannot
// start another after one ends, so the VM lives until the process ends and a later
// call returns the same VM, whatever its class path. The calling thread is attached.
// Null, after one diagnostic, when the library is missing or the VM does not start.
//
// The VM is told to leave the process's termination and hang-up signals to the game
// (-Xrs); it still uses SIGSEGV itself, so a sanitizer must not take that signal.
//
// Tests may add VM options (-Xcheck:jni) and a function that receives every message the
// VM prints instead of standard output.
struct JavaVmExtras {
    std::vector<std::string> options;
    jint(JNICALL* messages)(FILE* stream, const char* format, va_list args) = nullptr;
};
JavaVM* startJavaVm(const std::string& classPath, const std::string& library = defaultJvmLibrary(),
                    const JavaVmExtras& extras = {});

} // namespace platform::jni
