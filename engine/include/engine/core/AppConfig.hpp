#pragma once
// What a game tells the engine about itself: the engine names no product of its own.
// The application hands it over at start (Application::config()), before the engine
// opens a window, takes the save's lock or prints a message.
#include <string>

namespace eng {

struct AppConfig {
    // The product's name as the player knows it: the desktop window's title, and the
    // name in messages about another copy of the game ("in use by another ...").
    std::string name;
    // Its short lower-case form, the command that starts it: the prefix of the
    // messages on standard error, the name in the start-up hints, and the word in
    // the names of its files (the folder of the settings).
    std::string shortName;
    // What the player is told, in the game's words, when the progress stops being
    // saved (a full disk, a read-only folder): drawn over the frame for a few seconds
    // on the desktop, in this font of the pack.
    std::string unsavedNotice;
    std::string noticeFont;
};

} // namespace eng
