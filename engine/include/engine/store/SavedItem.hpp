#pragma once
// The page's saved settings directory: one browser storage item holding
// {"format":1,"files":{"NAME":"TEXT",...}}, each TEXT a file's bytes as code units
// 0 to 255 (what the page's JSON.stringify writes of them). The reader is strict:
// anything it refuses is an unreadable item that the page sets aside whole, so that a
// bad item can never stop a load.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using SavedFiles = std::map<std::string, std::string, std::less<>>;

// The names rule: 1 to 255 printable ASCII bytes, no '/', not "." or "..". A name
// that passes is a plain file of the one saved directory, never a path.
bool isSavedFileName(std::string_view name);

// The files of an item (its UTF-8 text as the page reads it). nullopt, with the reason
// in `why` when given, for text that is not JSON, has no "format" of 1 or no "files"
// object, has a name that breaks the names rule or is given twice, or a file text
// with a character past U+00FF. Other members of the top object are ignored. Nesting
// deeper than 32 is refused.
std::optional<SavedFiles> readSavedItem(std::string_view json, std::string* why = nullptr);

// The item for these files, in ASCII (every byte past 0x7E and every control byte
// escaped), which readSavedItem reads back to the same files. Names must pass the
// names rule.
std::string writeSavedItem(const SavedFiles& files);

} // namespace eng
