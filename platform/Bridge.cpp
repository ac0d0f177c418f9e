#include "platform/Bridge.hpp"

#include <cstdlib>

#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"

namespace platform {
namespace {

constexpr const char* kDefaultStoreLink = "https://play.google.com/store/apps/details?id=com.veltrane.game";

// On this machine there is no advertising or sharing side: each call says what it
// would have done, on standard error, and tells whoever watches the engine.
void report(std::string_view op, const std::string& fields, const std::string& detail)
{
    eng::diag("bridge", "%.*s%s (no advertising or sharing on this platform)", static_cast<int>(op.size()), op.data(),
              detail.c_str());
    if (eng::hasEngine()) {
        if (eng::EngineObserver* observer = eng::engine().observer()) observer->onPlatformCall("bridge", op, fields);
    }
}

} // namespace

void showAdmobBanner(int position)
{
    report("admob_banner", "\"position\":" + std::to_string(position), " position " + std::to_string(position));
}

void showAdmobInterstitial() { report("admob_interstitial", "", ""); }
void showChartboostInterstitial() { report("chartboost_interstitial", "", ""); }
void showChartboostVideo() { report("chartboost_video", "", ""); }

void shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3, std::string_view text4,
                     std::string_view text5)
{
    eng::JsonWriter texts;
    texts.beginArray().value(title).value(link).value(text3).value(text4).value(text5).endArray();
    report("share", "\"texts\":" + texts.str(), " " + texts.str());
}

bool isSafeStoreLink(std::string_view link)
{
    constexpr std::string_view scheme = "https://";
    if (link.size() <= scheme.size() || link.size() > 2048 || link.substr(0, scheme.size()) != scheme) return false;
    for (unsigned char c : link) {
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
    }
    return true;
}

std::string storeLink()
{
    const char* configured = std::getenv("VELTRANE_STORE_LINK");
    if (configured && *configured) {
        if (isSafeStoreLink(configured)) return configured;
        eng::diag("bridge", "VELTRANE_STORE_LINK is not a plain https address; using the built-in store link");
    }
    return kDefaultStoreLink;
}

} // namespace platform
