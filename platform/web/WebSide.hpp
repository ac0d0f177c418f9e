#pragma once
// The bridge's side in a browser: sharing goes to the page (share sheet, or the
// clipboard and the status line); more games, which on a device opens the store's
// interstitial, says on the status line that the page has none; the other advertising
// calls do nothing beyond the report every call gets.
#include "platform/Bridge.hpp"

namespace platform {

class WebSide final : public PlatformSide {
public:
    const char* name() const override { return "web"; }
    void showAdmobBanner(int) override {}
    void showAdmobInterstitial() override {}
    void showChartboostInterstitial() override;
    void showChartboostVideo() override {}
    void shareOnFacebook(std::string_view title, std::string_view link, std::string_view text3,
                         std::string_view text4, std::string_view text5) override;
};

} // namespace platform
