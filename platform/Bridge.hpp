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

// The store link: the game's page in the application store. Taken from the
// environment variable VELTRANE_STORE_LINK when that holds a plain https address,
// otherwise the built-in default.
std::string storeLink();
// True for an https address without spaces or control characters.
bool isSafeStoreLink(std::string_view link);

} // namespace platform
