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
    eng::WebOptions options{.settingsPath = "/veltrane/settings.txt"};
    // The highest case opened in any tab wins.
    options.risingKeys = {"GET_LEVEL_NO"};
    eng::runWeb(app, options);
    return 0;
}
