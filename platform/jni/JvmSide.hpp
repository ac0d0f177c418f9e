#pragma once
// The bridge's Java side: each call goes to a static method of the Java class
// org.veltrane.bridge.Bridge through JNI.
//
// Fire and forget: a call returns once Java has returned, and nothing that Java does
// reaches the game. A thread the VM does not know is attached on its first call and
// detached when it ends. A Java exception is cleared and reported once as a
// diagnostic. Safe to call from any thread.
#include <jni.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bridge.hpp"

namespace platform::jni {

// The Java class, in JNI's notation.
inline constexpr const char* kBridgeClass = "org/veltrane/bridge/Bridge";

class JvmSide final : public PlatformSide {
public:
    // Looks up the class and its methods on the calling thread. On Android this must be
    // a thread with the application's class loader (JNI_OnLoad's, or a Java thread),
    // since a natively attached thread sees only the system's classes. Null, after one
    // diagnostic, when the class or one of its methods is missing.
    static std::unique_ptr<JvmSide> connect(JavaVM* vm, const char* className = kBridgeClass);
    ~JvmSide() override;
    JvmSide(const JvmSide&) = delete;
    JvmSide& operator=(const JvmSide&) = delete;

    const char* name() const override { return "jvm"; }
    void showAdmobBanner(int position) override;
    void showAdmobInterstitial() override;
    void showChartboostInterstitial() override;
    void showChartboostVideo() override;
    void shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3,
                         std::string_view text4, std::string_view text5) override;

private:
    struct Methods {
        jmethodID banner, interstitial, chartboostInterstitial, chartboostVideo, share;
    };
    JvmSide(JavaVM* vm, jclass bridge, const Methods& methods, jmethodID describe);

    // The calling thread's environment, attaching the thread first if need be; null
    // (after a diagnostic) when the VM refuses.
    JNIEnv* env(std::string_view op) const;
    // Calls a static void method of the class: with `position` as its only argument
    // when there is one, otherwise with `texts` as Java strings.
    void callStatic(std::string_view op, jmethodID method, std::optional<jint> position,
                    std::initializer_list<std::string_view> texts) const;
    // Clears a pending exception and reports it once; true if there was one.
    bool reportException(JNIEnv* env, std::string_view op) const;

    JavaVM* m_vm;
    jclass m_bridge; // a global reference
    Methods m_methods;
    jmethodID m_describe; // Throwable.toString()
};

} // namespace platform::jni
