/*
 * Turns each bridge call into a call of a static Java method. connect() does the lookups once and
 * keeps the class and method IDs; after that every public call goes through callStatic, which
 * finds the thread's environment, opens a frame for local references, converts the texts, calls
 * Java and reports what it threw. The object's own fields do not change after construction, and
 * the attachment state is kept per thread, so calls need no lock. Failures end in a diagnostic and
 * never reach the caller.
 */
#include "platform/jni/JvmSide.hpp"

#include <limits>
#include <vector>

#include "engine/core/Log.hpp"
#include "platform/jni/Utf16.hpp"

namespace platform::jni {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
// An exception's description in a diagnostic is cut here (UTF-16 units).
constexpr jsize kMaxDescription = 400;

// Detaches the thread from the VM when the thread ends, if the bridge attached it: a
// thread that ends attached leaks its Java thread object (and aborts on Android).
struct ThreadDetacher {
    // Stays null on a thread that something else attached, so such a thread is not detached here.
    JavaVM* vm = nullptr;
    ~ThreadDetacher()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadDetacher t_detacher;

// Every local reference a call makes is released when the call returns: the game's
// threads stay in native code for good, so nothing else would ever free them.
class LocalFrame {
public:
    // A failed push leaves an OutOfMemoryError pending and no frame to pop, so callers must test
    // ok() before going on and the destructor pops only after a successful push.
    LocalFrame(JNIEnv* env, jint capacity) : m_env(env), m_ok(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame()
    {
        if (m_ok) m_env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return m_ok; }

private:
    JNIEnv* m_env;
    bool m_ok;
};

// Null has two causes that callStatic tells apart: a text longer than jsize can count, with no
// exception pending, or a failed NewString, which leaves one.
jstring newJavaString(JNIEnv* env, std::string_view utf8)
{
    const std::u16string utf16 = utf8ToUtf16(utf8);
    if (utf16.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

// Copies at most `limit` UTF-16 units: with a limit of 400, a text of 450 gives its first 400 and
// "...", one of 400 is kept whole. If the cut splits a surrogate pair, the half left over becomes
// U+FFFD.
std::string fromJavaString(JNIEnv* env, jstring text, jsize limit)
{
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<size_t>(std::min(length, limit)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(utf16.size()), reinterpret_cast<jchar*>(utf16.data()));
    std::string out = utf16ToUtf8(utf16);
    if (length > limit) out += "...";
    return out;
}

// What a pending exception says of itself (its toString()), cleared afterwards.
std::string takeException(JNIEnv* env, jmethodID describe)
{
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before toString() is called, since JNI allows almost no calls while an exception
    // is pending.
    env->ExceptionClear();
    if (!thrown || !describe) return "an exception";
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, describe));
    std::string out = "an exception";
    // toString() is Java code and may throw or return null itself; in both cases the general
    // wording stays, and nothing is left pending.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (text) {
        out = fromJavaString(env, text, kMaxDescription);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(thrown);
    return out;
}

// The calling thread's environment; attaches it first if the VM does not know it.
JNIEnv* threadEnv(JavaVM* vm, std::string* error)
{
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    // A thread that is already attached is used as it is and not recorded in t_detacher, so its
    // owner decides when it is detached.
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        *error = "the VM does not offer JNI 1.6";
        return nullptr;
    }
    char name[] = "veltrane-native";
    JavaVMAttachArgs args{kJniVersion, name, nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        *error = "the VM refused to attach the thread";
        return nullptr;
    }
    // Set only once the attach has succeeded. Later calls on this thread take the JNI_OK path
    // above, so it is attached once and detached once.
    t_detacher.vm = vm;
    return env;
}

} // namespace

std::unique_ptr<JvmSide> JvmSide::connect(JavaVM* vm, const char* className)
{
    if (!vm) return nullptr;
    std::string error;
    JNIEnv* env = threadEnv(vm, &error);
    if (!env) {
        eng::diag("bridge", "cannot reach the Java VM (%s); calls are only reported", error.c_str());
        return nullptr;
    }
    // Four references cover the worst case here: the Throwable class, the bridge class, and, when
    // a method is missing, the exception and its text.
    LocalFrame frame(env, 4);
    if (!frame.ok()) {
        env->ExceptionClear();
        eng::diag("bridge", "the Java VM is out of memory; calls are only reported");
        return nullptr;
    }
    jclass throwable = env->FindClass("java/lang/Throwable");
    // Looked up before the bridge's class so that a failure to find that class or its methods can
    // be described in the exception's own words.
    jmethodID describe = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (!describe) {
        env->ExceptionClear();
        eng::diag("bridge", "the Java VM has no Throwable.toString(); calls are only reported");
        return nullptr;
    }
    jclass bridge = env->FindClass(className);
    if (!bridge) {
        const std::string why = takeException(env, describe);
        eng::diag("bridge", "no Java class %s (%s); calls are only reported", className, why.c_str());
        return nullptr;
    }
    struct Lookup {
        jmethodID* into;
        const char* name;
        const char* signature;
    };
    Methods methods{};
    const Lookup lookups[] = {
        {&methods.banner, "showAdmobBanner", "(I)V"},
        {&methods.interstitial, "showAdmobInterstitial", "()V"},
        {&methods.chartboostInterstitial, "showChartboostInterstitial", "()V"},
        {&methods.chartboostVideo, "showChartboostVideo", "()V"},
        {&methods.share, "shareOnFacebook",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    };
    // The first missing method ends the connect, so a JvmSide that exists has all five IDs and the
    // calls need not test them. Name and signature must both match the Java class exactly.
    for (const Lookup& lookup : lookups) {
        *lookup.into = env->GetStaticMethodID(bridge, lookup.name, lookup.signature);
        if (!*lookup.into) {
            const std::string why = takeException(env, describe);
            eng::diag("bridge", "the Java class %s has no static %s%s (%s); calls are only reported", className,
                      lookup.name, lookup.signature, why.c_str());
            return nullptr;
        }
    }
    // The local reference dies with the frame. The global one can be used from every thread and
    // keeps the class loaded, which the method IDs depend on.
    auto global = static_cast<jclass>(env->NewGlobalRef(bridge));
    if (!global) {
        env->ExceptionClear();
        eng::diag("bridge", "the Java VM is out of memory; calls are only reported");
        return nullptr;
    }
    return std::unique_ptr<JvmSide>(new JvmSide(vm, global, methods, describe));
}

// Takes over the global reference, which the destructor releases.
JvmSide::JvmSide(JavaVM* vm, jclass bridge, const Methods& methods, jmethodID describe)
    : m_vm(vm), m_bridge(bridge), m_methods(methods), m_describe(describe)
{
}

JvmSide::~JvmSide()
{
    // Only from a thread the VM knows: attaching one just to let go of a class is not
    // worth it, and at process exit the reference goes with the VM anyway.
    JNIEnv* env = nullptr;
    if (m_vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK) env->DeleteGlobalRef(m_bridge);
}

// `op` is a view that need not end in a zero byte, so the diagnostics print it with an explicit
// length.
JNIEnv* JvmSide::env(std::string_view op) const
{
    std::string error;
    JNIEnv* env = threadEnv(m_vm, &error);
    if (!env) {
        eng::diag("bridge", "%.*s not passed to Java: %s", static_cast<int>(op.size()), op.data(), error.c_str());
    }
    return env;
}

bool JvmSide::reportException(JNIEnv* env, std::string_view op) const
{
    if (!env->ExceptionCheck()) return false;
    const std::string why = takeException(env, m_describe);
    eng::diag("bridge", "the Java side failed on %.*s: %s", static_cast<int>(op.size()), op.data(), why.c_str());
    return true;
}

// The arguments must fit the signature that `method` was looked up with, because JNI does not
// check them: a position for "(I)V", five texts for the share, neither for the rest.
void JvmSide::callStatic(std::string_view op, jmethodID method, std::optional<jint> position,
                         std::initializer_list<std::string_view> texts) const
{
    JNIEnv* e = env(op);
    if (!e) return;
    // Something left pending by other native code would make every JNI call below
    // undefined; it is not ours to report, only to clear.
    if (e->ExceptionCheck()) e->ExceptionClear();
    // One reference for each text, with four to spare for an exception and its description: a
    // share asks for 9.
    LocalFrame frame(e, static_cast<jint>(texts.size()) + 4);
    if (!frame.ok()) {
        reportException(e, op);
        return;
    }
    std::vector<jvalue> args;
    if (position) {
        jvalue value;
        value.i = *position;
        args.push_back(value);
    }
    for (std::string_view text : texts) {
        jvalue value;
        value.l = newJavaString(e, text);
        if (!value.l) {
            if (!reportException(e, op)) {
                eng::diag("bridge", "%.*s not passed to Java: a text is too long", static_cast<int>(op.size()),
                          op.data());
            }
            // Gives up the whole call, so Java never gets a share with a text missing. The strings
            // made so far go with the frame.
            return;
        }
        args.push_back(value);
    }
    e->CallStaticVoidMethodA(m_bridge, method, args.data());
    // A Java exception does not unwind C++ code; it stays pending until it is cleared, which
    // happens here before control returns to the game.
    reportException(e, op);
}

void JvmSide::showAdmobBanner(int position) { callStatic("admob_banner", m_methods.banner, position, {}); }

void JvmSide::showAdmobInterstitial() { callStatic("admob_interstitial", m_methods.interstitial, std::nullopt, {}); }

void JvmSide::showChartboostInterstitial()
{
    callStatic("chartboost_interstitial", m_methods.chartboostInterstitial, std::nullopt, {});
}

void JvmSide::showChartboostVideo()
{
    callStatic("chartboost_video", m_methods.chartboostVideo, std::nullopt, {});
}

// The order of the texts is the order of the Java method's parameters; all five are strings, so a
// swap would go unnoticed.
void JvmSide::shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3,
                              std::string_view text4, std::string_view text5)
{
    callStatic("share", m_methods.share, std::nullopt, {title, link, text3, text4, text5});
}

} // namespace platform::jni
