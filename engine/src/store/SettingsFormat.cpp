/*
 * Turns settings text into entries and back, without touching any file. parseSettings walks the
 * text line by line, hands the lines between header and trailer to parseEntry and stops at the
 * first problem, so a caller gets either the complete list or an empty one with a reason.
 * formatSettings writes the same grammar but checks nothing: its keys must already satisfy
 * isValidSettingsKey, or the text will not parse again.
 */
#include "store/SettingsFormat.hpp"

#include <charconv>
#include <optional>
#include <set>

#include "engine/core/Log.hpp"

namespace eng {
namespace {

// Compared byte for byte with the first line, so changing it makes files already written count as
// damaged.
constexpr std::string_view kHeader = "veltrane-settings 1";
// The last line; without it a file cut at a line boundary would still parse.
constexpr std::string_view kTrailer = "end";

} // namespace

std::string printableSetting(std::string_view text)
{
    constexpr std::size_t kMaxShown = 64;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Quote and backslash are escaped because callers put the result between quotes; a newline
        // comes out as \x0a. The limit counts input bytes, so 64 control bytes give 256
        // characters.
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            out += formatString("\\x%02x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMaxShown) out += "...";
    return out;
}

bool isValidSettingsKey(std::string_view key)
{
    if (key.empty() || key.size() > SettingsStore::kMaxKeyLength) return false;
    for (const char ch : key) {
        // Where plain char is signed, bytes from 0x80 up would be negative and fail the test below
        // as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

namespace {

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the
    // end check refuses it. A leading plus sign or a number too large for int is refused as well.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// One "int KEY VALUE" / "bool KEY true|false" line. Returns what is wrong, or "".
std::string parseEntry(std::string_view line, SettingsEntry& entry)
{
    const auto first = line.find(' ');
    // A missing first space is passed on as npos, since npos + 1 would wrap to 0 and search from
    // the start. In "int a 5" the spaces are at 3 and 5, so the key is the one byte at 4.
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return "expected \"int KEY VALUE\" or \"bool KEY true|false\"";
    }
    const std::string_view type = line.substr(0, first);
    const std::string_view name = line.substr(first + 1, second - first - 1);
    const std::string_view text = line.substr(second + 1);
    if (!isValidSettingsKey(name)) return "bad key \"" + printableSetting(name) + "\"";
    entry.key = std::string(name);
    if (type == "bool") {
        entry.isBool = true;
        if (text != "true" && text != "false") return "bad bool value \"" + printableSetting(text) + "\"";
        entry.value = text == "true" ? 1 : 0;
        return {};
    }
    if (type != "int") return "unknown type \"" + printableSetting(type) + "\"";
    entry.isBool = false;
    const auto number = parseInt(text);
    if (!number) return "bad int value \"" + printableSetting(text) + "\"";
    entry.value = *number;
    return {};
}

} // namespace

ParsedSettings parseSettings(std::string_view text)
{
    ParsedSettings parsed;
    std::string& problem = parsed.problem;
    if (text.find('\0') != std::string::npos) {
        problem = "contains NUL bytes";
    } else if (text.empty() || text.back() != '\n') {
        problem = "does not end with a complete line";
    } else {
        std::set<std::string, std::less<>> keys;
        std::size_t lineNo = 0;
        bool ended = false;
        for (std::size_t start = 0; start < text.size() && problem.empty();) {
            // Always found, because text without a final newline was refused above.
            const std::size_t end = text.find('\n', start);
            const std::string_view line(text.data() + start, end - start);
            start = end + 1;
            ++lineNo;
            std::string why;
            if (ended) {
                why = "text after \"end\"";
            } else if (lineNo == 1) {
                if (line != kHeader) why = "not a settings file (first line \"" + printableSetting(line) + "\")";
            } else if (line == kTrailer) {
                ended = true;
            } else {
                SettingsEntry entry;
                why = parseEntry(line, entry);
                if (why.empty() && !keys.insert(entry.key).second) {
                    why = "duplicate key \"" + printableSetting(entry.key) + "\"";
                }
                if (why.empty()) parsed.entries.push_back(std::move(entry));
            }
            if (!why.empty()) problem = formatString("line %zu: %s", lineNo, why.c_str());
        }
        if (problem.empty() && !ended) problem = "no \"end\" line (file cut short?)";
    }
    // Entries read before the bad line are dropped, so half a file is never loaded.
    if (!problem.empty()) parsed.entries.clear();
    return parsed;
}

std::string formatSettings(const std::vector<SettingsEntry>& entries)
{
    std::string text(kHeader);
    text += '\n';
    for (const SettingsEntry& entry : entries) {
        text += entry.isBool ? "bool " : "int ";
        text += entry.key;
        text += ' ';
        text += entry.isBool ? (entry.value != 0 ? "true" : "false") : std::to_string(entry.value);
        text += '\n';
    }
    text += kTrailer;
    text += '\n';
    return text;
}

} // namespace eng
