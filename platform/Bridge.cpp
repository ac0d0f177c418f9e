/*
 * Announces each advertising or sharing call, then forwards it to the installed PlatformSide. The
 * installed side is the one piece of shared state, and without it a call ends after the report.
 * The store link is separate: it is chosen from the environment or the default on each request.
 */
#include "platform/Bridge.hpp"

#include <cstdlib>

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"

namespace platform {
namespace {

// Null until a side is installed. Each call reads it afresh, so a change takes effect from the
// next call.
PlatformSide* g_side = nullptr;

constexpr const char* kDefaultStoreLink = "https://play.google.com/store/apps/details?id=com.veltrane.game";

// Each call says what it does, on standard error, and tells whoever watches the engine;
// then the platform's side, if there is one, carries it out.
void report(std::string_view op, const std::string& fields, const std::string& detail)
{
    if (g_side) {
        // A string_view need not end in a null character, so its length goes along with the
        // pointer.
        eng::diag("bridge", "%.*s%s (to the %s side)", static_cast<int>(op.size()), op.data(), detail.c_str(),
                  g_side->name());
    } else {
        eng::diag("bridge", "%.*s%s (no advertising or sharing on this platform)", static_cast<int>(op.size()),
                  op.data(), detail.c_str());
    }
    // A call may come before the engine exists; it then gets its diagnostic but no observer event.
    if (eng::hasEngine()) {
        if (eng::EngineObserver* observer = eng::engine().observer()) observer->onPlatformCall("bridge", op, fields);
    }
}

} // namespace

void setPlatformSide(PlatformSide* side) { g_side = side; }
PlatformSide* platformSide() { return g_side; }

void showAdmobBanner(int position)
{
    // The fields are the inside of a JSON object without its braces: position 1 gives
    // "position":1.
    report("admob_banner", "\"position\":" + std::to_string(position), " position " + std::to_string(position));
    if (g_side) g_side->showAdmobBanner(position);
}

void showAdmobInterstitial()
{
    report("admob_interstitial", "", "");
    if (g_side) g_side->showAdmobInterstitial();
}

void showChartboostInterstitial()
{
    report("chartboost_interstitial", "", "");
    if (g_side) g_side->showChartboostInterstitial();
}

void showChartboostVideo()
{
    report("chartboost_video", "", "");
    if (g_side) g_side->showChartboostVideo();
}

void shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3, std::string_view text4,
                     std::string_view text5)
{
    // The five texts become one JSON array, in argument order, which serves both the event and the
    // diagnostic.
    eng::JsonWriter texts;
    texts.beginArray().value(title).value(link).value(text3).value(text4).value(text5).endArray();
    report("share", "\"texts\":" + texts.str(), " " + texts.str());
    if (g_side) g_side->shareOnFacebook(title, link, text3, text4, text5);
}

bool isSafeStoreLink(std::string_view link)
{
    constexpr std::string_view scheme = "https://";
    if (link.size() <= scheme.size() || link.size() > 2048 || link.substr(0, scheme.size()) != scheme) return false;
    // What passes is 0x21 to 0x7e without quotes, backslashes and angle brackets. A non-ASCII byte
    // such as 0xC3 fails, so such letters must come percent-encoded.
    for (unsigned char c : link) {
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
    }
    return true;
}

std::string storeLink()
{
    const char* configured = std::getenv("VELTRANE_STORE_LINK");
    // Unset and empty both fall through to the default silently; only a refused value is reported.
    if (configured && *configured) {
        if (isSafeStoreLink(configured)) return configured;
        eng::diag("bridge", "VELTRANE_STORE_LINK is not a plain https address; using the built-in store link");
    }
    return kDefaultStoreLink;
}

} // namespace platform
