/*
 * Reads the evidence table into checked entries, recognises the picture names that carry a case
 * and object number, and fills text templates. parseEvidence cuts the text into lines, splits each
 * with splitTabs and passes the fields through the small checkers below; the first bad field ends
 * the reading with a numbered message, and the entries before it stay in the result. The template
 * helpers are plain text operations: nestableSvg trims a drawing so that fillTemplate can insert
 * it. Nothing is kept between calls.
 */
#include "Evidence.hpp"
#include "Manifest.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace assetgen {
namespace {

// The whole text must be used up, so "50 " or a last field ending in a carriage return fails. NaN
// fails too, as both comparisons are false for it. The value may be overwritten even when the
// result is false.
bool parseNumber(const std::string& text, double low, double high, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && value >= low && value <= high;
}

bool parseWhole(const std::string& text, int low, int high, int& value) {
    double number = 0;
    // The digit test refuses forms that strtod accepts, such as "3.0", "+3" or "1e1". The range is
    // checked first, so the cast to int below can't overflow.
    if (!parseNumber(text, low, high, number) || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = int(number);
    return true;
}

bool isColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i) {
        // The cast matters: isxdigit is undefined for a negative char, which bytes above 0x7F can
        // be.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Dots, slashes and capitals are refused, so a drawing field can't hold a path or a file
// extension.
bool isDrawingName(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

} // namespace

EvidenceTable parseEvidence(std::string_view text) {
    EvidenceTable table;
    // Keyed by the pair, so object 1 may appear in case 1 and again in case 2.
    std::set<std::pair<int, int>> seen;
    int lineNo = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before comments and empty lines are skipped, so messages give the line's real
        // place in the text.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        // Returns a copy of the table, with the error set and the lines accepted so far.
        auto fail = [&](const std::string& what) {
            table.error = std::to_string(lineNo) + ": " + what;
            return table;
        };
        std::vector<std::string> f = splitTabs(line);
        if (f.size() != 10) {
            return fail("expected 10 tab-separated fields (case, object, drawing, turn, tint, amount, light, x, y, size)");
        }
        EvidenceLine entry;
        entry.line = lineNo;
        if (!parseWhole(f[0], 1, 5, entry.caseNumber)) return fail("case \"" + f[0] + "\" is not 1..5");
        if (!parseWhole(f[1], 1, 10, entry.object)) return fail("object \"" + f[1] + "\" is not 1..10");
        if (!isDrawingName(f[2])) return fail("drawing \"" + f[2] + "\" is not a name of a-z, 0-9 and _");
        entry.drawing = f[2];
        if (!parseNumber(f[3], -360, 360, entry.turn)) return fail("turn \"" + f[3] + "\" is not -360..360 degrees");
        if (!isColour(f[4])) return fail("tint \"" + f[4] + "\" is not #rrggbb");
        entry.tint = f[4];
        if (!parseNumber(f[5], 0, 1, entry.amount)) return fail("amount \"" + f[5] + "\" is not 0..1");
        if (!parseNumber(f[6], -1, 1, entry.light)) return fail("light \"" + f[6] + "\" is not -1..1");
        // Size is read before x and y because their range depends on it: size 40 allows 20..80,
        // and size 100 only 50.
        if (!parseNumber(f[9], 10, 100, entry.size)) return fail("size \"" + f[9] + "\" is not 10..100 percent");
        const double half = entry.size / 2;
        if (!parseNumber(f[7], half, 100 - half, entry.x) || !parseNumber(f[8], half, 100 - half, entry.y)) {
            return fail("place \"" + f[7] + " " + f[8] + "\" puts a drawing of size " + f[9] + " outside its picture");
        }
        if (!seen.emplace(entry.caseNumber, entry.object).second) {
            return fail("case " + f[0] + " object " + f[1] + " is listed twice");
        }
        table.lines.push_back(entry);
    }
    return table;
}

bool evidencePicture(const std::string& name, bool& panel, int& caseNumber, int& object) {
    for (const char* prefix : {"Finding_Obj_", "Panal_Obj_"}) {
        std::string p = prefix;
        if (name.compare(0, p.size(), p) != 0) continue;
        int c = 0, k = 0;
        // Room for the seven characters that %7s may store and the closing NUL.
        char tail[8] = {};
        // For "Finding_Obj_3_7.png" this is "3_7.png". Building the text again from the parsed
        // numbers refuses spellings such as "03_7.png". The numbers are not held to the table's
        // ranges here.
        std::string rest = name.substr(p.size());
        // "C_K.png" with nothing after it.
        if (std::sscanf(rest.c_str(), "%d_%d%7s", &c, &k, tail) == 3 && std::string(tail) == ".png" &&
            rest == std::to_string(c) + "_" + std::to_string(k) + ".png") {
            panel = p == "Panal_Obj_";
            caseNumber = c;
            object = k;
            return true;
        }
    }
    return false;
}

// Keys are applied in order, so a mark inside an inserted value is still replaced if its key comes
// later in the list.
std::string fillTemplate(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) {
        const std::string mark = "{{" + key + "}}";
        // The search goes on after the inserted value; a value containing its own mark would
        // otherwise be replaced for ever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// Empty when the text has no "<svg" at all.
std::string nestableSvg(const std::string& drawing) {
    size_t at = drawing.find("<svg");
    return at == std::string::npos ? std::string() : drawing.substr(at);
}

} // namespace assetgen
