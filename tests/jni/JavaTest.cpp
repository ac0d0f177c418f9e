/*
 * Starts one Java VM before the tests, keeps what it prints, and fails the program at the end if a
 * JNI warning was among it. The helpers reach that VM through the environment of the calling
 * thread, so they need a thread the VM knows. A handler scope swaps Java's current handler and
 * puts the old one back; the recorded calls are then copied into plain C++ values that outlive
 * their Java references. Diagnostics are gathered separately, through a sink that lives as long as
 * its capture.
 */
#include "JavaTest.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/jni/JavaVm.hpp"

namespace test {
namespace {

// Null until SetUp has started the VM; javaEnv() returns null until then.
JavaVM* g_vm = nullptr;

// Guards g_messages, since the VM may print from any of its threads.
std::mutex g_messagesMutex;
std::string g_messages;

// Everything the VM prints, kept and passed on to standard output.
jint JNICALL keepMessage(FILE* stream, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char buffer[2048];
    // A message over 2047 bytes is cut in the buffer, while the returned length is the full one:
    // 3000 bytes keep 2047 and return 3000.
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        const std::lock_guard<std::mutex> lock(g_messagesMutex);
        g_messages += buffer;
    }
    std::fputs(buffer, stream);
    return length;
}

// The VM checks every JNI call, as Android's CheckJNI does; a misuse it only warns of
// (a call made with an exception pending, a wrong reference) fails the program.
class JavaEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::jni::JavaVmExtras extras;
        extras.options = {"-Xcheck:jni"};
        extras.messages = keepMessage;
        g_vm = platform::jni::startJavaVm(VELTRANE_TEST_CLASS_PATH, platform::jni::defaultJvmLibrary(), extras);
        // A fatal failure here makes GoogleTest skip the tests, so none of them runs without a VM.
        ASSERT_NE(g_vm, nullptr) << "the test program's Java VM did not start";
    }
    void TearDown() override
    {
        const std::lock_guard<std::mutex> lock(g_messagesMutex);
        // Checked once after all tests, so a warning fails the program without naming the test
        // that caused it; the whole output is printed to help find it.
        EXPECT_EQ(g_messages.find("WARNING in native method"), std::string::npos) << g_messages;
    }
};

// Fails the test on an exception left by the last call, and clears it.
void expectNoException(JNIEnv* env)
{
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "a Java exception";
}

// Returns a local reference, or null after recording a failure. The pending exception is cleared
// because further JNI calls are not allowed while one is set.
jclass findClass(JNIEnv* env, const char* name)
{
    jclass c = env->FindClass(name);
    if (!c) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "no class " << name;
    }
    return c;
}

} // namespace

JavaVM* javaVm() { return g_vm; }

// GetEnv does not attach a thread: one the VM does not know gets null here.
JNIEnv* javaEnv()
{
    JNIEnv* env = nullptr;
    if (!g_vm || g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return env;
}

// Takes over the local reference: it is deleted once the global one exists, so the caller must not
// use it afterwards. Null gives an empty object.
JavaObject::JavaObject(jobject local)
{
    if (!local) return;
    m_ref = javaEnv()->NewGlobalRef(local);
    javaEnv()->DeleteLocalRef(local);
}

JavaObject::~JavaObject()
{
    // Uses the environment of the destroying thread, which must therefore be attached.
    if (m_ref) javaEnv()->DeleteGlobalRef(m_ref);
}

jobject newJavaObject(const char* className)
{
    JNIEnv* env = javaEnv();
    jclass c = findClass(env, className);
    if (!c) return nullptr;
    jmethodID init = env->GetMethodID(c, "<init>", "()V");
    // A missing constructor leaves init null with an exception pending, so NewObject is skipped
    // and the check below reports it.
    jobject object = init ? env->NewObject(c, init) : nullptr;
    expectNoException(env);
    env->DeleteLocalRef(c);
    return object;
}

namespace {

jclass bridgeClass(JNIEnv* env) { return findClass(env, "org/veltrane/bridge/Bridge"); }

void setHandler(jobject handler)
{
    JNIEnv* env = javaEnv();
    jclass bridge = bridgeClass(env);
    jmethodID set = env->GetStaticMethodID(bridge, "setHandler", "(Lorg/veltrane/bridge/BridgeHandler;)V");
    env->CallStaticVoidMethod(bridge, set, handler);
    expectNoException(env);
    env->DeleteLocalRef(bridge);
}

jobject currentHandler()
{
    JNIEnv* env = javaEnv();
    jclass bridge = bridgeClass(env);
    jmethodID get = env->GetStaticMethodID(bridge, "handler", "()Lorg/veltrane/bridge/BridgeHandler;");
    jobject handler = env->CallStaticObjectMethod(bridge, get);
    expectNoException(env);
    env->DeleteLocalRef(bridge);
    return handler;
}

} // namespace

// The current handler is read in the initializers, before the body replaces it. Nested scopes must
// end in reverse order to restore the right one.
HandlerScope::HandlerScope(const char* handlerClass)
    : m_handler(newJavaObject(handlerClass)), m_before(currentHandler())
{
    EXPECT_NE(m_handler.get(), nullptr) << handlerClass;
    setHandler(m_handler.get());
}

// The body runs before the members are destroyed, so m_before still holds its global reference
// while Java takes the handler back.
HandlerScope::~HandlerScope() { setHandler(m_before.get()); }

std::string javaUtf8(JNIEnv* env, jstring text)
{
    jclass stringClass = env->GetObjectClass(text);
    // GetStringUTFChars would not do: JNI's modified UTF-8 writes U+1F50D as six bytes, not four,
    // and a NUL as two.
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    jstring charset = env->NewStringUTF("UTF-8");
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    expectNoException(env);
    // Sized by the array's length, not by a terminator, so a NUL inside the text survives.
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(charset);
    env->DeleteLocalRef(stringClass);
    return out;
}

std::string liveJavaThreads()
{
    JNIEnv* env = javaEnv();
    // The frame collects the local references made below, including the unnamed classes from
    // GetObjectClass, and PopLocalFrame frees them together.
    env->PushLocalFrame(16);
    jclass threadClass = findClass(env, "java/lang/Thread");
    jmethodID all = env->GetStaticMethodID(threadClass, "getAllStackTraces", "()Ljava/util/Map;");
    jobject map = env->CallStaticObjectMethod(threadClass, all);
    expectNoException(env);
    jmethodID keySet = env->GetMethodID(env->GetObjectClass(map), "keySet", "()Ljava/util/Set;");
    jobject threads = env->CallObjectMethod(map, keySet);
    expectNoException(env);
    jmethodID toString = env->GetMethodID(env->GetObjectClass(threads), "toString", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallObjectMethod(threads, toString));
    expectNoException(env);
    std::string out = javaUtf8(env, text);
    env->PopLocalFrame(nullptr);
    return out;
}

// Copies the handler's calls in the order of their index. The count is read once, so calls
// recorded during the loop are not included.
std::vector<RecordedCall> recordedCalls(jobject recordingHandler)
{
    JNIEnv* env = javaEnv();
    std::vector<RecordedCall> calls;
    jclass handler = findClass(env, "org/veltrane/bridge/RecordingHandler");
    jclass call = findClass(env, "org/veltrane/bridge/RecordingHandler$Call");
    if (!handler || !call) return calls;
    jmethodID count = env->GetMethodID(handler, "count", "()I");
    jmethodID at = env->GetMethodID(handler, "call", "(I)Lorg/veltrane/bridge/RecordingHandler$Call;");
    jmethodID op = env->GetMethodID(call, "op", "()Ljava/lang/String;");
    jmethodID position = env->GetMethodID(call, "position", "()I");
    jmethodID texts = env->GetMethodID(call, "texts", "()[Ljava/lang/String;");
    jmethodID thread = env->GetMethodID(call, "thread", "()Ljava/lang/String;");
    const jint n = env->CallIntMethod(recordingHandler, count);
    expectNoException(env);
    // Each getter's result is checked before the next JNI call.
    auto string = [&](jobject c, jmethodID getter) {
        auto text = static_cast<jstring>(env->CallObjectMethod(c, getter));
        expectNoException(env);
        return javaUtf8(env, text);
    };
    for (jint i = 0; i < n; ++i) {
        // One frame for each call: without it the references to its strings would pile up until
        // the function returned to Java or the thread detached.
        env->PushLocalFrame(16);
        jobject c = env->CallObjectMethod(recordingHandler, at, i);
        expectNoException(env);
        RecordedCall r;
        r.op = string(c, op);
        r.position = env->CallIntMethod(c, position);
        expectNoException(env);
        r.thread = string(c, thread);
        auto array = static_cast<jobjectArray>(env->CallObjectMethod(c, texts));
        expectNoException(env);
        for (jsize k = 0; k < env->GetArrayLength(array); ++k) {
            r.texts.push_back(javaUtf8(env, static_cast<jstring>(env->GetObjectArrayElement(array, k))));
        }
        env->PopLocalFrame(nullptr);
        calls.push_back(std::move(r));
    }
    env->DeleteLocalRef(call);
    env->DeleteLocalRef(handler);
    return calls;
}

DiagCapture::DiagCapture()
{
    // The sink holds this object's address, so it must be removed before the object goes; the lock
    // lets other threads log while a test reads.
    eng::setDiagSink([this](std::string_view line) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

// Puts in an empty sink, not the one that was set before.
DiagCapture::~DiagCapture() { eng::setDiagSink({}); }

std::vector<std::string> DiagCapture::lines() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::vector<std::string> DiagCapture::with(const std::string& fragment) const
{
    std::vector<std::string> found;
    // Searches a copy, so the lock is not held during the search.
    for (const std::string& line : lines()) {
        if (line.find(fragment) != std::string::npos) found.push_back(line);
    }
    return found;
}

} // namespace test

// A main of its own, because the environment must be registered before the tests run. GoogleTest
// takes ownership of it and deletes it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new test::JavaEnvironment);
    return RUN_ALL_TESTS();
}
