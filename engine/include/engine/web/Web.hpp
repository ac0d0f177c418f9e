#pragma once
// The browser backend: the game on the page's canvas (id "game"), with Web Audio,
// touch and mouse input, and the settings kept in the browser's storage. Built with
// emscripten only; the page (web/index.html) loads the asset pack before main().
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Application;

struct WebOptions {
    std::string assetDirectory = "/assets";
    // In memory, mirrored to localStorage after every write (see WebStore.hpp). The
    // application names it (the engine names no product).
    std::string settingsPath;
    // Keys whose saved value only rises across tabs (progress): a tab that loaded an
    // older value never saves it over a newer one another tab saved.
    std::vector<std::string> risingKeys;
    std::uint64_t seed = 1;
};

// Starts the game and returns at once; from then on the browser's frame callbacks
// and input events run it. The application must outlive the page.
void runWeb(Application& app, const WebOptions& options);

// The page's share sheet where the browser has one, else the link goes to the
// clipboard and the page's status line says so.
void shareLink(std::string_view title, std::string_view link);

// A short line on the page's status line, for what the page cannot do as a device
// would (there is no store to open).
void showStatus(std::string_view text);

} // namespace eng
