// The game on a web page: the browser backend and the page's bridge side.
#include "app/AppDelegate.hpp"
#include "engine/web/Web.hpp"
#include "platform/web/WebSide.hpp"

int main()
{
    // Both live as long as the page: main returns and the browser runs the game.
    static game::AppDelegate app;
    static platform::WebSide side;
    platform::setPlatformSide(&side);
    eng::runWeb(app, eng::WebOptions{.settingsPath = "/veltrane/settings.txt"});
    return 0;
}
