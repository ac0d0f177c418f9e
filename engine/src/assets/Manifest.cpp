/*
 * Reads a picture list line by line into a map from name to size. Lines of other kinds are passed
 * over in silence, while a bad picture line adds a problem with its line number and reading goes
 * on, so one mistake does not cost the rest of the list.
 */
#include "engine/assets/Manifest.hpp"

#include "engine/assets/Assets.hpp"

namespace eng {

namespace {

// 1 to kMaxPictureSide, in the one way of writing it.
bool readSide(std::string_view field, int& side)
{
    // The length is checked before the digits, so the sum below stays under 10000 and cannot
    // overflow. Refusing a leading zero rules out both 0 and spellings such as 0640.
    if (field.empty() || field.size() > 4 || field[0] == '0') return false;
    side = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return false;
        side = side * 10 + (c - '0');
    }
    return side <= kMaxPictureSide;
}

std::vector<std::string_view> split(std::string_view line)
{
    // Empty fields are kept, so a line with two tabs in a row still splits into four fields and
    // the missing name can be reported as such.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

} // namespace

PackManifest parseManifest(std::string_view text)
{
    PackManifest manifest;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Moved on before any continue below, or a skipped line would be read for ever.
        start = end == std::string_view::npos ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The wide paintings are pictures too, in a kind of their own.
        if (line.substr(0, 8) != "picture\t" && line.substr(0, 5) != "wide\t") continue;
        const auto problem = [&](const char* what) {
            manifest.problems.push_back("line " + std::to_string(number) + ": " + what);
        };
        if (line.find('\0') != std::string_view::npos) {
            problem("a NUL byte in the line");
            continue;
        }
        const std::vector<std::string_view> fields = split(line);
        int width = 0, height = 0;
        if (fields.size() != 4) {
            problem("a picture line holds four fields");
        } else if (fields[1].empty()) {
            problem("a picture without a name");
        } else if (!readSide(fields[2], width) || !readSide(fields[3], height)) {
            // emplace keeps the first size when a name comes again. The kind is not part of the
            // key, so one name under both picture and wide counts as twice.
            problem("a picture's size is not two numbers of 1 to 4096");
        } else if (!manifest.pictures.emplace(std::string(fields[1]), Size{float(width), float(height)}).second) {
            problem("a picture listed twice");
        }
    }
    return manifest;
}

} // namespace eng
