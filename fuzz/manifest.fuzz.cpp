// The pack's manifest: any text lists exactly the picture lines that a second reader,
// written from the header's rules without the parser's code, accepts; every other
// picture line is named as a problem, and nothing else is.
#include "FuzzFiles.hpp"

#include "engine/assets/Assets.hpp"
#include "engine/assets/Manifest.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace {

// What the second reader makes of a text: each accepted name with its width and height, and how
// many picture lines it refused.
struct Expected {
    std::map<std::string, std::pair<int, int>> pictures;
    std::size_t problems = 0;
};

// "1" to "4096", nothing else.
int side(const std::string& field)
{
    // Four digits at most keep the value at 9999 or less, so a long run of digits cannot overflow
    // the int. 0 means refused, which no valid side can be.
    if (field.empty() || field.size() > 4) return 0;
    // Refuses a leading zero along with signs and spaces, so "64" passes and "064" does not.
    if (field[0] < '1' || field[0] > '9') return 0;
    int value = 0;
    for (char c : field) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
    }
    return value <= eng::kMaxPictureSide ? value : 0;
}

Expected expect(const std::string& text)
{
    Expected out;
    std::vector<std::string> lines{""};
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    if (!text.empty() && text.back() == '\n') lines.pop_back();
    if (text.empty()) lines.clear();
    for (std::string line : lines) {
        // Drops a single carriage return. A second one stays in the height field, where side()
        // refuses it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The wide paintings' lines follow the pictures' rules.
        if (line.rfind("picture\t", 0) != 0 && line.rfind("wide\t", 0) != 0) continue;
        std::vector<std::string> fields{""};
        for (char c : line) {
            if (c == '\t') fields.emplace_back();
            else fields.back() += c;
        }
        // The four fields are the kind, the name, the width and the height.
        // "picture\ta.png\t64\t32" lists a.png as 64 x 32; the same line again counts as a problem
        // and leaves the first size in place. Both kinds share one map, so a "wide" line cannot
        // reuse a picture's name either.
        const bool ok = line.find('\0') == std::string::npos && fields.size() == 4 && !fields[1].empty() &&
                        side(fields[2]) > 0 && side(fields[3]) > 0 && out.pictures.count(fields[1]) == 0;
        if (ok) out.pictures[fields[1]] = {side(fields[2]), side(fields[3])};
        else ++out.problems;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::PackManifest manifest = eng::parseManifest(text);
    const Expected expected = expect(text);
    fuzz::check(manifest.problems.size() == expected.problems, "problems counted",
                std::to_string(manifest.problems.size()) + " != " + std::to_string(expected.problems));
    // The loop below looks up only what the parser listed, so a picture it left out shows up here
    // alone.
    fuzz::check(manifest.pictures.size() == expected.pictures.size(), "pictures listed");
    for (const auto& [name, size] : manifest.pictures) {
        const auto it = expected.pictures.find(name);
        fuzz::check(it != expected.pictures.end(), "a picture the rules refuse", name);
        fuzz::check(size.width == float(it->second.first) && size.height == float(it->second.second), "a size", name);
        fuzz::check(name.find('\t') == std::string::npos && name.find('\n') == std::string::npos, "a name with a separator");
    }
    for (const std::string& problem : manifest.problems) {
        fuzz::check(fuzz::namesALine(problem, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1),
                    "a problem names a line", problem);
    }
    return 0;
}
