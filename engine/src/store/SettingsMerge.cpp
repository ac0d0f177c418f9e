/*
 * Picks which of this tab's owed settings to write over a saved copy that another tab may have
 * changed. sets() weighs the saved entry, this tab's entry and the last known one; saved() records
 * what was written as the new base for comparison.
 */
#include "engine/store/SettingsMerge.hpp"

namespace eng {

SettingsByKey settingsByKey(const std::vector<SettingsEntry>& entries)
{
    SettingsByKey out;
    for (const SettingsEntry& entry : entries) out[entry.key] = entry;
    return out;
}

SettingsByKey TabSettings::sets(const std::optional<SettingsByKey>& saved, const SettingsByKey& mine,
                                const SettingsKeys& owed) const
{
    if (!saved) return mine;
    SettingsByKey out;
    for (const std::string& key : owed) {
        const auto here = mine.find(key);
        if (here == mine.end()) continue;
        const auto there = saved->find(key);
        const auto last = m_known.find(key);
        const bool movedElsewhere = there != saved->end() && (last == m_known.end() || !(there->second == last->second));
        if (movedElsewhere) {
            if (m_rising.count(key)) {
                // With 7 saved and 5 here the key is skipped; with 5 saved and 7 here it is
                // written, so a rising value never drops.
                if (there->second.value > here->second.value) continue;
            } else if (last != m_known.end() && here->second == last->second) {
                continue;
            }
        }
        out[key] = here->second;
    }
    return out;
}

void TabSettings::saved(const SettingsByKey& sets)
{
    // Not the item as a whole: a value another tab saved stays that tab's.
    for (const auto& [key, entry] : sets) m_known[key] = entry;
}

} // namespace eng
