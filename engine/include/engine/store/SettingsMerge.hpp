#pragma once
// One tab's sets saved into settings that other tabs of the browser save too. The
// page keeps one item for every tab, so a save puts only the keys this tab set into
// the item as it is at that instant:
// - a key nobody else touched takes this tab's value;
// - a key another tab changed since this tab last loaded or saved it keeps the other
//   tab's value, unless this set really changed it here (it differs from what this
//   tab last loaded or saved);
// - a rising key (the game's progress) never goes below what another tab saved:
//   only a tab whose own value is in the item may lower it, as replaying an early
//   case does in a single tab.
// What a tab last loaded or saved moves only with its own saves, never with what it
// read of the other tabs' values, so the rules hold whichever order the tabs' saves
// land in.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/SettingsStore.hpp"

namespace eng {

using SettingsByKey = std::map<std::string, SettingsEntry, std::less<>>;
using SettingsKeys = std::set<std::string, std::less<>>;

SettingsByKey settingsByKey(const std::vector<SettingsEntry>& entries);

class TabSettings {
public:
    explicit TabSettings(SettingsKeys rising) : m_rising(std::move(rising)) {}

    // What this tab loaded.
    void loaded(const SettingsByKey& entries) { m_known = entries; }

    // The entries this tab's save sets into the item's settings `saved` for the keys
    // it set (`owed`), its own store being `mine`. With nothing readable saved, the
    // whole of `mine`.
    SettingsByKey sets(const std::optional<SettingsByKey>& saved, const SettingsByKey& mine,
                       const SettingsKeys& owed) const;

    // Once the item holds `sets`: they are what this tab saved.
    void saved(const SettingsByKey& sets);

private:
    SettingsKeys m_rising;
    SettingsByKey m_known; // each key as this tab last loaded or saved it
};

} // namespace eng
