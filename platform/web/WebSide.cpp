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

} // namespace platform
