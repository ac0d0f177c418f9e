/*
 * Turns manifest text into checked entries in one pass, giving up at the first bad line. A line is
 * split at its tabs, its kind looked up in a table that also supplies the extension, and its name
 * and sizes checked before the entry is stored. A wide line is checked against the entries already
 * stored, so line order matters. On failure the result keeps the entries gathered before the bad
 * line, so callers must look at the error.
 */
#include "Manifest.hpp"

#include <cctype>
#include <map>

namespace assetgen {
namespace {

struct KindInfo {
    Kind kind;
    const char* name;
    const char* extension; // nullptr: any
};

// Extensions must be written in lower case here, because endsWithIgnoringCase lowers the name but
// not the extension.
constexpr KindInfo kKinds[] = {
    {Kind::Picture, "picture", ".png"},   {Kind::Wide, "wide", ".png"},       {Kind::Sound, "sound", ".mp3"},
    {Kind::Music, "music", ".mp3"},       {Kind::Particles, "particles", ".plist"},
    {Kind::Font, "font", ".ttf"},         {Kind::Licence, "licence", nullptr},
};

constexpr int kMaxPictureSide = 4096;
constexpr std::string_view kWidePrefix = "wide/";

bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
    if (text.size() <= tail.size()) return false; // the name needs a stem too
    text.remove_prefix(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        // The cast matters: tolower is undefined for negative values, which bytes of 0x80 and up
        // become where char is signed.
        if (std::tolower(static_cast<unsigned char>(text[i])) != tail[i]) return false;
    }
    return true;
}

// Whole decimal number in 1..kMaxPictureSide, or 0.
int parseSide(const std::string& text) {
    // Four digits at most keep the value within 9999, so it cannot overflow: "0064" gives 64,
    // "00064" gives 0.
    if (text.empty() || text.size() > 4) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxPictureSide ? value : 0;
}

// Empty when the name is usable as a plain file name in the pack directory.
std::string checkName(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name == "." || name == "..") return "name \"" + name + "\" is not a file name";
    if (name.find_first_of("/\\") != std::string::npos) return "name \"" + name + "\" contains a path separator";
    if (name.front() == ' ' || name.back() == ' ') return "name \"" + name + "\" starts or ends with a space";
    for (char c : name) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and be taken for
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20) return "name \"" + name + "\" contains a control character";
    }
    return {};
}

} // namespace

std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // On the last field tab is npos, and substr cuts the oversized count at the end of the
        // line. "a", two tabs and "b" give "a", "" and "b"; an empty line gives one empty field.
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

const char* kindName(Kind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) return info.name;
    }
    return "?";
}

Manifest parseManifest(std::string_view text) {
    Manifest result;
    std::map<std::string, int> firstLine;
    int lineNo = 0;
    size_t start = 0;
    // Captures by reference, so the message carries the line number current at the call.
    auto fail = [&](const std::string& what) {
        result.error = std::to_string(lineNo) + ": " + what;
        return result;
    };
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Steps past the newline, so a final newline ends the loop and does not count as a blank
        // line.
        start = end + 1;
        ++lineNo;
        // Comment lines are counted before they are skipped, which keeps reported numbers equal to
        // those in the file. They may end in a carriage return, as that check comes later.
        if (!line.empty() && line.front() == '#') continue;
        if (!line.empty() && line.back() == '\r') return fail("line ends with a carriage return");
        if (line.empty()) return fail("blank line; remove it or start it with '#'");

        std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != 4) {
            return fail("expected 4 tab-separated fields (kind, name, width, height), found " +
                        std::to_string(fields.size()));
        }
        const KindInfo* info = nullptr;
        for (const KindInfo& candidate : kKinds) {
            if (fields[0] == candidate.name) info = &candidate;
        }
        if (!info) {
            return fail("unknown kind \"" + fields[0] + "\" (picture, wide, sound, music, particles, font, licence)");
        }

        Entry entry;
        entry.kind = info->kind;
        entry.name = fields[1];
        entry.line = lineNo;
        // checkName refuses slashes, so a wide entry is checked without its prefix, while
        // entry.name keeps it.
        std::string plainName = entry.name;
        if (entry.kind == Kind::Wide) {
            if (entry.name.compare(0, kWidePrefix.size(), kWidePrefix) != 0) {
                return fail("wide \"" + entry.name + "\" must be named " + std::string(kWidePrefix) + "PICTURE");
            }
            plainName = entry.name.substr(kWidePrefix.size());
        }
        if (std::string bad = checkName(plainName); !bad.empty()) return fail(bad);
        if (info->extension && !endsWithIgnoringCase(entry.name, info->extension)) {
            return fail(std::string(info->name) + " \"" + entry.name + "\" must end in " + info->extension);
        }
        if (entry.kind == Kind::Picture || entry.kind == Kind::Wide) {
            entry.width = parseSide(fields[2]);
            entry.height = parseSide(fields[3]);
            if (entry.width == 0 || entry.height == 0) {
                return fail("picture \"" + entry.name + "\" needs a width and a height in 1.." +
                            std::to_string(kMaxPictureSide) + ", found \"" + fields[2] + "\" x \"" + fields[3] + "\"");
            }
        } else if (fields[2] != "-" || fields[3] != "-") {
            return fail(std::string(info->name) + " \"" + entry.name + "\" takes \"-\" for width and height");
        }
        if (entry.kind == Kind::Wide) {
            // The pointer stays valid because nothing is added to the entries until the end of
            // this pass.
            const Entry* middle = nullptr;
            for (const Entry& listed : result.entries) {
                if (listed.kind == Kind::Picture && listed.name == plainName) middle = &listed;
            }
            if (!middle) return fail("wide \"" + entry.name + "\": no picture \"" + plainName + "\" listed before it");
            // The even difference leaves the same whole number of units on both sides: 1000 wide
            // around a picture of 800 leaves 100 each.
            if (entry.height != middle->height || entry.width <= middle->width ||
                (entry.width - middle->width) % 2 != 0) {
                return fail("wide \"" + entry.name + "\" must be as high as \"" + plainName +
                            "\" and wider by an even number of units");
            }
            entry.of = plainName;
        }
        // The key is the full name without its kind: "a.png" and "wide/a.png" can both be listed,
        // but one name under two kinds is refused. This must come before the move below, which
        // takes the name out of the entry.
        auto [it, inserted] = firstLine.emplace(entry.name, lineNo);
        if (!inserted) return fail("\"" + entry.name + "\" is already listed on line " + std::to_string(it->second));
        result.entries.push_back(std::move(entry));
    }
    return result;
}

} // namespace assetgen
