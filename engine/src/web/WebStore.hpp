#pragma once
// The settings store's directory kept across reloads and browser restarts. The store
// itself is the desktop's (engine/SettingsStore.hpp): it writes its file in the page's
// memory file system; restore() fills that directory from localStorage before the
// store is opened, and persist() puts the whole directory back after every write, in
// one synchronous call, so the write is kept before the game goes on.
//
// The store's lock beside its file is taken in the page's own memory, which no other
// tab sees: one tab is one writer, and the last tab to write wins.
#include <string>

namespace eng {

class WebStore {
public:
    explicit WebStore(std::string settingsPath);

    // Before the engine opens the store. An unreadable saved item is set aside under
    // its own key + ".damaged" with one diag line; the game then starts as on a
    // first run.
    void restore();
    // After each write or flush of the store.
    void persist();

private:
    std::string m_directory;
    std::string m_fileName;
    int m_lastFailure = 0;
};

} // namespace eng
