#include "platform/web/WebSide.hpp"

#include "engine/web/Web.hpp"

namespace platform {

// The three further texts are empty in the game; a link shared on the web is the
// title and the store link.
void WebSide::shareOnFacebook(std::string_view title, std::string_view link, std::string_view, std::string_view,
                              std::string_view)
{
    // The store link is checked once more: nothing but a plain https address leaves the page.
    eng::shareLink(title, isSafeStoreLink(link) ? link : storeLink());
}

// The page has no store to open: a line in the game's words instead of nothing at all.
void WebSide::showChartboostInterstitial()
{
    eng::showStatus("No other cases on file here, detective: the five in this agency are yours to crack.");
}

} // namespace platform
