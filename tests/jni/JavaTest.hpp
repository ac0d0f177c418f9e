#pragma once
// The one Java VM of the test program, started before the first test with the bridge's
// classes and its test classes, and small helpers to install a Java handler and read
// back what it recorded.
#include <jni.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "platform/Bridge.hpp"
#include "platform/jni/JvmSide.hpp"

namespace test {

JavaVM* javaVm();
// The calling thread's environment (the main thread is attached by the VM's start).
JNIEnv* javaEnv();

// A Java object held by a global reference for the object's lifetime.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(jobject local);
    ~JavaObject();
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;
    jobject get() const { return m_ref; }

private:
    jobject m_ref = nullptr;
};

// A new object of a class with a no-argument constructor ("org/veltrane/bridge/RecordingHandler").
jobject newJavaObject(const char* className);

// Installs a handler in org.veltrane.bridge.Bridge for the scope; restores the one before.
class HandlerScope {
public:
    explicit HandlerScope(const char* handlerClass);
    ~HandlerScope();
    jobject handler() const { return m_handler.get(); }

private:
    JavaObject m_handler;
    JavaObject m_before;
};

// The bridge's Java side, connected to the test VM, installed for the scope.
class SideScope {
public:
    SideScope() : m_side(platform::jni::JvmSide::connect(javaVm())) { platform::setPlatformSide(m_side.get()); }
    ~SideScope() { platform::setPlatformSide(nullptr); }
    platform::jni::JvmSide* side() const { return m_side.get(); }

private:
    std::unique_ptr<platform::jni::JvmSide> m_side;
};

// One call as a RecordingHandler kept it; texts as the UTF-8 bytes that Java's own
// encoder makes of the Java strings.
struct RecordedCall {
    std::string op;
    int position = 0;
    std::vector<std::string> texts;
    std::string thread;
};
std::vector<RecordedCall> recordedCalls(jobject recordingHandler);

// The UTF-8 bytes of a Java string, made by Java (String.getBytes), not by the bridge.
std::string javaUtf8(JNIEnv* env, jstring text);

// The VM's live threads, as Java prints the set of them.
std::string liveJavaThreads();

// Diagnostics collected for the scope, from any thread.
class DiagCapture {
public:
    DiagCapture();
    ~DiagCapture();
    std::vector<std::string> lines() const;
    // The lines that contain `fragment`.
    std::vector<std::string> with(const std::string& fragment) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace test
