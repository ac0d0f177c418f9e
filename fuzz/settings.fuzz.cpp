// The settings file: whatever bytes are on disk, the store either loads them exactly as
// docs/settings.md reads them, or sets the file aside and starts empty; and what a
// loaded store writes reads back the same.
#include "FuzzFiles.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/SettingsStore.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

namespace {

using eng::SettingsEntry;
using eng::SettingsStore;

// Lines the store reports, appended by the sink that LLVMFuzzerInitialize installs. The checks
// count them, so the list must be cleared before each step whose lines are to be counted alone.
std::vector<std::string> g_diags;

// The format as the docs state it, written apart from the store so that the two can
// disagree. Returns the entries sorted by key, or nullopt for a damaged file.
std::optional<std::vector<SettingsEntry>> readAsDocumented(std::string_view text)
{
    // The final newline is required up front, which means the find() in the loop below always
    // succeeds and `end` is never npos.
    if (text.empty() || text.size() > SettingsStore::kMaxFileSize || text.back() != '\n') return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The header and the end line alone are a valid file with no entries. A blank line after "end"
    // makes the last line empty, so the file is damaged.
    if (lines.size() < 2 || lines.front() != "veltrane-settings 1" || lines.back() != "end") return std::nullopt;

    std::map<std::string, SettingsEntry> byKey;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::vector<std::string_view> tokens;
        std::string_view rest = lines[i];
        // Splits at each single space and keeps empty tokens: "int  a 1" with two spaces gives
        // four tokens and is refused.
        for (std::size_t space; (space = rest.find(' ')) != std::string_view::npos; rest.remove_prefix(space + 1)) {
            tokens.push_back(rest.substr(0, space));
        }
        tokens.push_back(rest);
        if (tokens.size() != 3) return std::nullopt;
        const std::string_view key = tokens[1];
        const std::string_view value = tokens[2];
        // An empty key can get this far: "int  5" splits into "int", "" and "5", which is three
        // tokens.
        if (key.empty() || key.size() > 256) return std::nullopt;
        for (const char ch : key) {
            // As a signed char, a byte from 0x80 up would be negative and fail the test for
            // control characters; the cast lets such bytes into keys.
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == ' ' || c == 0x7f) return std::nullopt;
        }
        SettingsEntry entry{std::string(key), false, 0};
        if (tokens[0] == "bool") {
            if (value != "true" && value != "false") return std::nullopt;
            entry.isBool = true;
            entry.value = value == "true" ? 1 : 0;
        } else if (tokens[0] == "int") {
            const bool negative = !value.empty() && value[0] == '-';
            // A lone "-" leaves no digits and is refused, and so is "+5", as only a minus is
            // stripped. Leading zeros are accepted, and "-0" reads as 0.
            const std::string_view digits = value.substr(negative ? 1 : 0);
            if (digits.empty()) return std::nullopt;
            std::int64_t n = 0;
            for (const char c : digits) {
                if (c < '0' || c > '9') return std::nullopt;
                n = n * 10 + (c - '0');
                // Tested after each digit, so n is at most 2^31 before it is multiplied again and
                // a long run of digits cannot overflow 64 bits. 2^31 itself must pass here for the
                // sake of -2147483648.
                if (n > std::int64_t{1} << 31) return std::nullopt;
            }
            n = negative ? -n : n;
            // Refuses 2147483648 without a minus, which the digit loop let through.
            if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
            entry.value = static_cast<int>(n);
        } else {
            return std::nullopt;
        }
        // The map also does the sorting: std::string compares chars as unsigned bytes, the same
        // order checkLoaded() tests with memcmp.
        if (!byKey.emplace(entry.key, entry).second) return std::nullopt; // duplicate, whatever the type
    }
    std::vector<SettingsEntry> entries;
    for (auto& [key, entry] : byKey) entries.push_back(std::move(entry));
    return entries;
}

// Text for failure messages: the full count, but just the first four entries, to keep the message
// short.
std::string describe(const std::vector<SettingsEntry>& entries)
{
    std::string out = std::to_string(entries.size()) + " entries";
    for (std::size_t i = 0; i < entries.size() && i < 4; ++i) {
        out += " [" + entries[i].key + (entries[i].isBool ? " bool " : " int ") + std::to_string(entries[i].value) + "]";
    }
    return out;
}

void checkNoDiag(const char* what)
{
    // The detail argument is built even when the check passes, so front() must be kept off an
    // empty list.
    fuzz::check(g_diags.empty(), what, g_diags.empty() ? "" : g_diags.front());
}

// Expects a store just opened on `path`, with g_diags holding only what that opening reported.
void checkLoaded(const std::string& path, std::string_view input, const std::vector<SettingsEntry>& expected, SettingsStore& store)
{
    using fuzz::check;
    const std::vector<SettingsEntry> entries = store.entries();
    check(entries == expected, "a valid file loads as documented", describe(entries) + " vs " + describe(expected));
    checkNoDiag("a valid file loads without a diag line");
    std::string onDisk;
    // Compared before the flush below, while loading is the one thing that could have changed the
    // file.
    check(fuzz::readFile(path, onDisk) && onDisk == input, "loading leaves a valid file as it was");
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string& a = entries[i - 1].key;
        const std::string& b = entries[i].key;
        // Compares the common length, then lets the shorter key go first: "ab" before "abc". Equal
        // keys fail the check, so it rules out duplicates too.
        const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        check(order < 0 || (order == 0 && a.size() < b.size()), "entries are sorted bytewise", a + " before " + b);
    }

    // Each value reads back with its own type; the other type converts (non-zero is
    // true, true is 1) with one line.
    for (const SettingsEntry& e : entries) {
        const int own = e.isBool ? (store.getBool(e.key) ? 1 : 0) : store.getInt(e.key);
        check(own == e.value, "get returns the loaded value", e.key);
        // Cleared here so that the count of one below covers just the read with the wrong type.
        g_diags.clear();
        const int other = e.isBool ? store.getInt(e.key) : (store.getBool(e.key) ? 1 : 0);
        // An int entry of 7 must read as true, compared here as 1; a bool entry keeps its 0 or 1
        // when read as an int.
        const int converted = e.isBool ? e.value : (e.value != 0 ? 1 : 0);
        check(other == converted && g_diags.size() == 1, "a read with the wrong type converts with one diag line",
              e.key);
        g_diags.clear();
    }

    // What the store writes back, it reads back.
    store.flush();
    checkNoDiag("flush of a loaded store succeeds");
    {
        SettingsStore reread(path);
        check(reread.entries() == entries, "a flushed store reads back the same", describe(reread.entries()));
        checkNoDiag("a flushed store reloads without a diag line");
    }
    // Lies in the same directory as the settings file, so LLVMFuzzerTestOneInput expects it in its
    // listing after a valid input.
    const std::string copyPath = fuzz::TempDir::instance().file("copy.txt");
    {
        // The block ends this store before the path is opened again, so the entries compared
        // afterwards have to come from the disk.
        SettingsStore copy(copyPath);
        for (const SettingsEntry& e : entries) {
            if (e.isBool) {
                copy.setBool(e.key, e.value != 0);
            } else {
                copy.setInt(e.key, e.value);
            }
        }
        copy.flush();
        checkNoDiag("every loaded entry can be set again, and flushed");
    }
    SettingsStore copy(copyPath);
    check(copy.entries() == entries, "entries set one by one read back the same", describe(copy.entries()));
    checkNoDiag("the rewritten file reloads without a diag line");
}

// Like checkLoaded(), expects g_diags to hold only the lines from opening the store on `path`.
void checkSetAside(const std::string& path, std::string_view input, SettingsStore& store)
{
    using fuzz::check;
    check(store.entries().empty(), "a damaged file gives an empty store", describe(store.entries()));
    check(g_diags.size() == 1, "a damaged file gives one diag line", std::to_string(g_diags.size()));
    // A search limited to position 0 matches only at the start, so this is a prefix test; the rest
    // of the line is not compared.
    check(g_diags.front().rfind("[settings] damaged settings file ", 0) == 0, "the diag line names the damage", g_diags.front());
    std::string bytes;
    check(!fuzz::readFile(path, bytes), "a damaged file is moved away");
    check(fuzz::readFile(path + ".damaged", bytes) && bytes == input, "the damaged file is kept, byte for byte, as .damaged");

    // The next write starts a valid file and leaves the damaged copy alone.
    g_diags.clear();
    // No flush follows: the second store finds the entry only if setInt() has itself written it to
    // disk.
    store.setInt("GET_LEVEL_NO", 1);
    checkNoDiag("a write after damage succeeds");
    SettingsStore reread(path);
    check(reread.entries() == std::vector<SettingsEntry>{{"GET_LEVEL_NO", false, 1}}, "the new file holds the write");
    check(fuzz::readFile(path + ".damaged", bytes) && bytes == input, "the write leaves the damaged copy alone");
}

} // namespace

// libFuzzer calls this once, before the first input, so the stores of all inputs report to the
// same list.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    eng::setDiagSink([](std::string_view line) { g_diags.emplace_back(line); });
    return 0;
}

// Runs one input: the bytes go to disk, readAsDocumented() gives the verdict, and the store opened
// on the file is held to it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TempDir& dir = fuzz::TempDir::instance();
    const std::string path = dir.file("settings.txt");
    // Takes the length from `size`, since the bytes may hold a NUL or lack one at the end.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(path, input);
    g_diags.clear();

    const std::optional<std::vector<SettingsEntry>> expected = readAsDocumented(input);
    {
        // The block destroys the store before the directory is listed, so whatever its destructor
        // leaves is seen as well.
        SettingsStore store(path);
        if (expected) {
            checkLoaded(path, input, *expected, store);
        } else {
            checkSetAside(path, input, store);
        }
    }

    // Temp files of the writes are renamed away or removed; nothing else appears.
    std::vector<std::string> left = fuzz::filesIn(dir.path());
    std::sort(left.begin(), left.end());
    // Both lists are written in sorted order to match the sorted listing. After damage
    // "settings.txt" is there again because checkSetAside() made a new write.
    const std::vector<std::string> wanted = expected ? std::vector<std::string>{"copy.txt", "settings.txt"}
                                                     : std::vector<std::string>{"settings.txt", "settings.txt.damaged"};
    std::string names;
    for (const std::string& name : left) names += name + " ";
    fuzz::check(left == wanted, "the store leaves only its files", names);
    // Without this, the next input would find this one's copy or .damaged file in its listing.
    dir.clear();
    return 0;
}
