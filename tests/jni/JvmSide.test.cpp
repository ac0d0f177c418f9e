// The native side calling into Java: every operation with its arguments, texts of any
// script byte for byte, calls from a thread the VM does not know, a handler that
// throws, and a class or method that is missing at start-up.
#include <gtest/gtest.h>

#include <thread>

#include "JavaTest.hpp"
#include "platform/Bridge.hpp"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

using platform::jni::JvmSide;

constexpr const char* kRecording = "org/veltrane/bridge/RecordingHandler";
constexpr const char* kThrowing = "org/veltrane/bridge/ThrowingHandler";

std::vector<std::string> described(const std::vector<test::RecordedCall>& calls)
{
    std::vector<std::string> out;
    for (const test::RecordedCall& c : calls) {
        std::string s = c.op;
        if (c.op == "admob_banner") s += " " + std::to_string(c.position);
        for (const std::string& t : c.texts) s += " [" + t + "]";
        out.push_back(s);
    }
    return out;
}

TEST(JvmSide, EveryOperationCrossesWithItsArgumentsInOrder)
{
    test::HandlerScope recording(kRecording);
    test::SideScope scope;
    ASSERT_NE(scope.side(), nullptr);
    test::DiagCapture diags;

    platform::showAdmobBanner(platform::kBannerPosition);
    platform::showAdmobInterstitial();
    platform::showChartboostInterstitial();
    platform::showChartboostVideo();
    platform::shareOnFacebook("Veltrane", "https://example.org/store", "", "three", "");
    platform::showAdmobBanner(-7);

    EXPECT_EQ(described(test::recordedCalls(recording.handler())),
              (std::vector<std::string>{"admob_banner 1", "admob_interstitial", "chartboost_interstitial",
                                        "chartboost_video",
                                        "share [Veltrane] [https://example.org/store] [] [three] []",
                                        "admob_banner -7"}));
    // Each call reported once, naming the side it went to, and nothing else.
    EXPECT_EQ(diags.lines().size(), 6u);
    EXPECT_EQ(diags.with("(to the jvm side)").size(), 6u);
}

TEST(JvmSide, ShareTextsOfAnyScriptArriveByteForByte)
{
    test::HandlerScope recording(kRecording);
    test::SideScope scope;
    ASSERT_NE(scope.side(), nullptr);
    const std::vector<std::string> texts = {
        "Veltrane — détective 🕵️‍♀️",
        "https://example.org/магазин/游戏?q=🔍",
        "Ελληνικά, русский, العربية, עברית, हिन्दी, 中文, 日本語, 한국어",
        "\U0001F50D\U0001F4F1\U00010348\U0010FFFD",
        std::string("NUL\0inside", 10),
    };
    platform::shareOnFacebook(texts[0], texts[1], texts[2], texts[3], texts[4]);

    const auto calls = test::recordedCalls(recording.handler());
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].texts.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(calls[0].texts[i], texts[i]) << "text " << i;
}

TEST(JvmSide, CallsFromThreadsTheVmDoesNotKnowAreAttachedAndDetached)
{
    test::HandlerScope recording(kRecording);
    test::SideScope scope;
    ASSERT_NE(scope.side(), nullptr);
    JavaVM* vm = test::javaVm();

    bool unknownBefore = false, knownAfter = false;
    auto caller = [&] {
        JNIEnv* env = nullptr;
        unknownBefore = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED;
        scope.side()->showAdmobBanner(2);
        scope.side()->shareOnFacebook("from", "another", "thread", "🧵", "");
        knownAfter = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
    };
    std::thread first(caller);
    first.join();
    EXPECT_TRUE(unknownBefore);
    EXPECT_TRUE(knownAfter);
    // A second thread after the first has ended: the first left the VM cleanly.
    std::thread second(caller);
    second.join();
    EXPECT_TRUE(unknownBefore);

    const auto calls = test::recordedCalls(recording.handler());
    ASSERT_EQ(described(calls), (std::vector<std::string>{"admob_banner 2", "share [from] [another] [thread] [🧵] []",
                                                          "admob_banner 2", "share [from] [another] [thread] [🧵] []"}));
    for (const auto& c : calls) EXPECT_EQ(c.thread, "veltrane-native");

    // Ended threads are gone from the VM: no Java thread of that name is left.
    EXPECT_EQ(test::liveJavaThreads().find("veltrane-native"), std::string::npos);
}

TEST(JvmSide, AThrowingHandlerIsReportedOnceAndTheGameGoesOn)
{
    test::SideScope scope;
    ASSERT_NE(scope.side(), nullptr);
    test::DiagCapture diags;
    {
        test::HandlerScope throwing(kThrowing);
        platform::showChartboostVideo();
        platform::shareOnFacebook("a", "b", "c", "d", "e");
        EXPECT_FALSE(test::javaEnv()->ExceptionCheck()) << "an exception was left pending";
    }
    const auto failures = diags.with("the Java side failed");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0],
              "[bridge] the Java side failed on chartboost_video: java.lang.IllegalStateException: "
              "no network: réseau indisponible 🔌");
    EXPECT_NE(failures[1].find("failed on share: java.lang.IllegalStateException"), std::string::npos);

    // The next call, to a handler that works, arrives as if nothing had happened.
    test::HandlerScope recording(kRecording);
    platform::showAdmobInterstitial();
    EXPECT_EQ(described(test::recordedCalls(recording.handler())), std::vector<std::string>{"admob_interstitial"});
}

// Other native code may leave an exception pending on the game's thread: the call
// clears it first (any JNI call over it is undefined) and still reaches Java.
TEST(JvmSide, ACallOverAnotherPendingExceptionClearsItAndStillArrives)
{
    test::HandlerScope recording(kRecording);
    test::SideScope scope;
    ASSERT_NE(scope.side(), nullptr);
    test::DiagCapture diags;
    JNIEnv* env = test::javaEnv();
    jclass failure = env->FindClass("java/lang/IllegalArgumentException");
    ASSERT_NE(failure, nullptr);
    ASSERT_EQ(env->ThrowNew(failure, "left by someone else"), 0);
    env->DeleteLocalRef(failure);
    ASSERT_TRUE(env->ExceptionCheck());
    platform::shareOnFacebook("after", "a", "pending", "exception", "");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(described(test::recordedCalls(recording.handler())),
              std::vector<std::string>{"share [after] [a] [pending] [exception] []"});
    EXPECT_TRUE(diags.with("failed").empty());
}

TEST(JvmSide, AMissingClassOrMethodIsOneDiagnosticAndNoSide)
{
    struct Case {
        const char* className;
        const char* diagnostic;
    };
    const Case cases[] = {
        {"org/veltrane/bridge/NoSuchBridge", "no Java class org/veltrane/bridge/NoSuchBridge"},
        // A class that exists but lacks the methods: the first one is named.
        {"java/lang/Object", "has no static showAdmobBanner(I)V"},
        {"org/veltrane/bridge/RecordingHandler", "has no static showAdmobBanner(I)V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        test::DiagCapture diags;
        EXPECT_EQ(JvmSide::connect(test::javaVm(), c.className), nullptr);
        ASSERT_EQ(diags.lines().size(), 1u);
        EXPECT_NE(diags.lines()[0].find(c.diagnostic), std::string::npos) << diags.lines()[0];
        EXPECT_NE(diags.lines()[0].find("calls are only reported"), std::string::npos);
        EXPECT_FALSE(test::javaEnv()->ExceptionCheck());
    }
}

// What an Android application's System.loadLibrary() does: the library's entry
// installs the Java side for every later call.
TEST(JvmSide, TheLibrarysEntryInstallsTheJavaSide)
{
    test::HandlerScope recording(kRecording);
    EXPECT_EQ(JNI_OnLoad(test::javaVm(), nullptr), JNI_VERSION_1_6);
    ASSERT_NE(platform::platformSide(), nullptr);
    EXPECT_STREQ(platform::platformSide()->name(), "jvm");
    platform::showChartboostInterstitial();
    platform::setPlatformSide(nullptr);
    EXPECT_EQ(described(test::recordedCalls(recording.handler())),
              std::vector<std::string>{"chartboost_interstitial"});
}

} // namespace
