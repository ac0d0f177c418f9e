#pragma once
// The settings store's file kept across reloads and browser restarts, in one
// localStorage item (engine/store/SavedItem.hpp). The store itself is the desktop's
// (engine/store/SettingsStore.hpp): it writes its file in the page's memory file system;
// restore() puts the saved file there before the store is opened.
//
// Tabs of one browser share the item, so a tab saves only what it changed: after
// each set, the key's new value goes into the item as it is now (read again at that
// instant), never the tab's whole memory, by the rules of engine/SettingsMerge.hpp
// (another tab's change is kept unless this set really changed the key here; the
// game's progress never goes below what another tab saved). A flush (a hidden or
// closed tab) writes only what an earlier failure still owes. Each save is one
// synchronous call, so the page can close at any instant (but for the first scene's
// sets, saved in the task after its build).
//
// A damaged or unreadable saved file is kept aside once, in an item of its own
// (key + ".damaged", the latest one), and never written again.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SettingsMerge.hpp"
#include "engine/store/SettingsStore.hpp"

namespace eng {

class WebStore {
public:
    WebStore(std::string settingsPath, std::vector<std::string> risingKeys);

    // Before the engine opens the store. An unreadable item is set aside with one
    // diag line; the game then starts as on a first run.
    void restore();
    // Once the store is open: what this tab loaded.
    void attach(const SettingsStore& store);
    // After each set of the store.
    void written(const SettingsStore& store, std::string_view key);
    // After a flush of the store.
    void flushed(const SettingsStore& store);
    // While the first scene is built its sets are saved once, together, by release() in
    // the next task (a save reads and writes the whole item; the build sets several keys).
    void hold() { m_held = true; }
    void release(const SettingsStore& store);

private:
    bool save(const SettingsStore& store);
    void keepAside(const std::string& item);
    void report(int trouble);

    std::string m_directory;
    std::string m_fileName;
    TabSettings m_tab;
    SettingsKeys m_owed; // set here, not saved yet
    bool m_storedIsDamaged = false;
    bool m_held = false;
    int m_lastFailure = 0;
};

} // namespace eng
