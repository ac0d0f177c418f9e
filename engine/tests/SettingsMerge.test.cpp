// Tabs of one browser saving into one item: what each save puts there, whatever order
// the tabs' saves land in.
#include "engine/store/SettingsMerge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using eng::SettingsByKey;
using eng::SettingsEntry;

constexpr const char* kProgress = "GET_LEVEL_NO";

SettingsByKey ints(std::initializer_list<std::pair<const char*, int>> values)
{
    SettingsByKey out;
    for (const auto& [key, value] : values) out[key] = SettingsEntry{key, false, value};
    return out;
}

// A tab as the page drives one: its own store, and each set saved at once into the
// item as it is at that instant.
struct Tab {
    eng::TabSettings settings{{kProgress}};
    SettingsByKey memory;

    void open(const SettingsByKey& item)
    {
        memory = item;
        settings.loaded(item);
    }
    void set(SettingsByKey& item, const std::string& key, int value)
    {
        memory[key] = SettingsEntry{key, false, value};
        const SettingsByKey sets = settings.sets(item, memory, {key});
        for (const auto& [k, entry] : sets) item[k] = entry;
        settings.saved(sets);
    }
};

int valueOf(const SettingsByKey& item, const std::string& key) { return item.at(key).value; }

TEST(TabSettingsTest, ATabBehindNeverLowersTheProgressOfATabAheadWhicheverSavesLast)
{
    // The tab behind saves last: it picks a case (a save of another key), then solves
    // case 1, which stores 2.
    SettingsByKey item = ints({{kProgress, 2}, {"Select_Level", 0}});
    Tab behind, ahead;
    behind.open(item);
    ahead.open(item);
    ahead.set(item, kProgress, 3);
    behind.set(item, "Select_Level", 1);
    EXPECT_EQ(valueOf(item, "Select_Level"), 1);
    behind.set(item, kProgress, 2);
    EXPECT_EQ(valueOf(item, kProgress), 3);
    behind.set(item, kProgress, 2);
    EXPECT_EQ(valueOf(item, kProgress), 3) << "a refused lowering is not taken as this tab's own value";
    behind.set(item, kProgress, 4);
    EXPECT_EQ(valueOf(item, kProgress), 4) << "a tab behind still raises the progress";

    // The tab ahead saves last, over a lowering the other tab made of its own value.
    item = ints({{kProgress, 3}});
    Tab replaying, solving;
    replaying.open(item);
    solving.open(item);
    replaying.set(item, kProgress, 2);
    EXPECT_EQ(valueOf(item, kProgress), 2) << "a tab alone lowers its own progress, as replaying case 1 does";
    solving.set(item, kProgress, 4);
    EXPECT_EQ(valueOf(item, kProgress), 4);
}

// Every interleaving of two tabs' saves: no save lowers the progress unless the
// saving tab's own value is the one in the item (as loaded, or saved by it), and the
// highest progress reached is kept.
TEST(TabSettingsTest, NoOrderOfSavesLowersWhatOnlyAnotherTabSaved)
{
    struct Set {
        const char* key;
        int value;
    };
    // Solves case 1, then case 2, then replays case 1.
    const std::vector<Set> first = {{"Select_Level", 1}, {kProgress, 2}, {"get_Hints", 2}, {kProgress, 3}, {kProgress, 2}};
    // Solves case 2, replays case 1, solves case 3.
    const std::vector<Set> second = {{kProgress, 3}, {"Select_Level", 2}, {kProgress, 2}, {kProgress, 4}};
    // Which tab each step is: every arrangement of the two lists' steps.
    std::vector<int> order(first.size(), 0);
    order.insert(order.end(), second.size(), 1);
    int orders = 0;
    do {
        ++orders;
        SettingsByKey item = ints({{kProgress, 2}, {"Select_Level", 0}, {"get_Hints", 3}});
        Tab tabs[2];
        tabs[0].open(item);
        tabs[1].open(item);
        std::size_t next[2] = {0, 0};
        bool holds[2] = {true, true}; // the item's progress is this tab's own value
        std::string steps;
        for (const int t : order) {
            const Set& s = (t == 0 ? first : second)[next[t]++];
            steps += "tab " + std::to_string(t) + " sets " + s.key + " " + std::to_string(s.value) + "; ";
            const int before = valueOf(item, kProgress);
            tabs[t].set(item, s.key, s.value);
            const int after = valueOf(item, kProgress);
            if (after < before) {
                EXPECT_TRUE(holds[t]) << steps << "lowered a value only the other tab saved";
            }
            if (std::string(s.key) == kProgress && after == s.value) {
                if (after != before) holds[1 - t] = false;
                holds[t] = true;
            }
        }
        EXPECT_EQ(valueOf(item, kProgress), 4) << steps;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 126);
}

TEST(TabSettingsTest, AnotherTabsChangeStaysUnlessThisSetReallyChangedTheKey)
{
    SettingsByKey item = ints({{"Select_Level", 0}});
    Tab mine, other;
    mine.open(item);
    other.open(item);
    other.set(item, "Select_Level", 3);
    mine.set(item, "Select_Level", 0);
    EXPECT_EQ(valueOf(item, "Select_Level"), 3) << "setting the value this tab loaded changes nothing here";
    mine.set(item, "Select_Level", 5);
    EXPECT_EQ(valueOf(item, "Select_Level"), 5);

    // A key only another tab had: this tab's set lands.
    other.set(item, "get_Hints", 2);
    mine.set(item, "get_Hints", 1);
    EXPECT_EQ(valueOf(item, "get_Hints"), 1);
}

TEST(TabSettingsTest, WithNothingReadableSavedTheWholeStoreIsSaved)
{
    eng::TabSettings settings{{kProgress}};
    settings.loaded(ints({{kProgress, 3}}));
    const SettingsByKey mine = ints({{kProgress, 3}, {"Select_Level", 2}});
    EXPECT_EQ(settings.sets(std::nullopt, mine, {"Select_Level"}), mine);
    // Only the keys set, into what is saved.
    EXPECT_EQ(settings.sets(ints({{kProgress, 3}}), mine, {"Select_Level"}), ints({{"Select_Level", 2}}));
}

} // namespace
