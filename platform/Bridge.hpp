#pragma once
// The advertising and sharing bridge: one call per operation, fire and forget. Nothing
// comes back and nothing waits; a platform without an operation does nothing.
#include <string>
#include <string_view>

namespace platform {

// Position code the game passes for its banner.
inline constexpr int kBannerPosition = 1;

void showAdmobBanner(int position);
void showAdmobInterstitial();
void showChartboostInterstitial();
void showChartboostVideo();
// The share message: the title, the store link, then three further texts.
void shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3,
                     std::string_view text4, std::string_view text5);

// The platform's advertising and sharing side (Java on Android, the page in a browser).
// Each call is reported first (one diagnostic, one runner event) and then handed to
// the side, if one is installed. A side must not block and must not throw.
class PlatformSide {
public:
    virtual ~PlatformSide() = default;
    // A short name for the diagnostics ("jvm", "web").
    virtual const char* name() const = 0;
    virtual void showAdmobBanner(int position) = 0;
    virtual void showAdmobInterstitial() = 0;
    virtual void showChartboostInterstitial() = 0;
    virtual void showChartboostVideo() = 0;
    virtual void shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3,
                                 std::string_view text4, std::string_view text5) = 0;
};

// Installs the side the calls go to (null: none, each call is only reported). The side
// is not owned and must outlive every call made while it is installed.
void setPlatformSide(PlatformSide* side);
PlatformSide* platformSide();

// The store link: the game's page in the application store. Taken from the
// environment variable VELTRANE_STORE_LINK when that holds a plain https address,
// otherwise the built-in default.
std::string storeLink();
// True for an https address without spaces or control characters.
bool isSafeStoreLink(std::string_view link);

} // namespace platform
