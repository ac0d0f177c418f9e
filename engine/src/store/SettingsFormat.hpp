#pragma once
// The settings file's text (docs/settings.md): a header line, one "int KEY VALUE" or
// "bool KEY true|false" line per key in bytewise key order, and an "end" line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SettingsStore.hpp"

namespace eng {

// Keys and file lines can hold anything when they come from outside; this is how a
// diag line shows them: printable and short.
std::string printableSetting(std::string_view text);

// 1 to SettingsStore::kMaxKeyLength bytes, no spaces, no control characters.
bool isValidSettingsKey(std::string_view key);

struct ParsedSettings {
    std::vector<SettingsEntry> entries; // as the file lists them
    std::string problem;                // empty: the text is a valid file
};

ParsedSettings parseSettings(std::string_view text);

// `entries` sorted by key and without duplicates, as SettingsStore::entries() gives them.
std::string formatSettings(const std::vector<SettingsEntry>& entries);

} // namespace eng
