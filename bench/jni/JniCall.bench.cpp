// The cost of one call into Java on the game's thread, with a handler that does
// nothing, so that the crossing itself is measured: against a plain JNI call written
// without the bridge (modified UTF-8 strings, no local frame), and the extra cost of a
// call from a thread the VM has not seen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "platform/jni/JavaVm.hpp"
#include "platform/jni/JvmSide.hpp"

namespace {

JavaVM* g_vm = nullptr;
std::unique_ptr<platform::jni::JvmSide> g_side;

JNIEnv* mainEnv()
{
    JNIEnv* env = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

const char* const kLink = "https://play.google.com/store/apps/details?id=com.veltrane.game";

void BM_Banner(benchmark::State& state)
{
    for (auto _ : state) g_side->showAdmobBanner(1);
}
BENCHMARK(BM_Banner);

void BM_ShareGameTexts(benchmark::State& state)
{
    for (auto _ : state) g_side->shareOnFacebook("Veltrane", kLink, "", "", "");
}
BENCHMARK(BM_ShareGameTexts);

void BM_ShareManyScripts(benchmark::State& state)
{
    for (auto _ : state) {
        g_side->shareOnFacebook("Veltrane — détective 🕵️", "https://example.org/магазин/游戏?q=🔍",
                                "Ελληνικά русский العربية हिन्दी 中文 日本語 한국어", "🔍📱", "");
    }
}
BENCHMARK(BM_ShareManyScripts);

// Baseline: the same share as a bare JNI call, no bridge code.
void BM_ShareBareJni(benchmark::State& state)
{
    JNIEnv* env = mainEnv();
    jclass bridge = env->FindClass("org/veltrane/bridge/Bridge");
    jmethodID share = env->GetStaticMethodID(
        bridge, "shareOnFacebook",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    for (auto _ : state) {
        jstring a = env->NewStringUTF("Veltrane");
        jstring b = env->NewStringUTF(kLink);
        jstring c = env->NewStringUTF("");
        jstring d = env->NewStringUTF("");
        jstring e = env->NewStringUTF("");
        env->CallStaticVoidMethod(bridge, share, a, b, c, d, e);
        for (jstring s : {a, b, c, d, e}) env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(bridge);
}
BENCHMARK(BM_ShareBareJni);

// A new thread's first call: attaching, the call, and detaching when it ends.
void BM_FirstCallOnANewThread(benchmark::State& state)
{
    for (auto _ : state) std::thread([] { g_side->showAdmobBanner(1); }).join();
}
BENCHMARK(BM_FirstCallOnANewThread)->UseRealTime();

// Baseline: the thread alone.
void BM_NewThreadAlone(benchmark::State& state)
{
    for (auto _ : state) std::thread([] { benchmark::ClobberMemory(); }).join();
}
BENCHMARK(BM_NewThreadAlone)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    g_vm = platform::jni::startJavaVm(VELTRANE_BRIDGE_JAR);
    if (!g_vm) return 1;
    g_side = platform::jni::JvmSide::connect(g_vm);
    if (!g_side) return 1;
    // No handler: each call returns as soon as it is in Java.
    JNIEnv* env = mainEnv();
    jclass bridge = env->FindClass("org/veltrane/bridge/Bridge");
    jmethodID set = env->GetStaticMethodID(bridge, "setHandler", "(Lorg/veltrane/bridge/BridgeHandler;)V");
    env->CallStaticVoidMethod(bridge, set, nullptr);
    env->DeleteLocalRef(bridge);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
