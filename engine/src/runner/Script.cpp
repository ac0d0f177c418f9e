#include "engine/runner/Script.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/QuotedText.hpp"

namespace eng {
namespace {

std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string quoted(std::string_view word) { return quotedForMessage(word, 32); }

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Only the spellings every C library reads alike: an optional sign, then digits with an
// optional point and exponent, or 0x, hex digits, an optional point and a binary
// exponent. strtod alone would also skip leading spaces such as \v and read inf and nan.
bool isNumberSpelling(std::string_view word)
{
    std::size_t at = 0;
    const auto skip = [&](auto isDigit) {
        const std::size_t from = at;
        while (at < word.size() && isDigit(word[at])) ++at;
        return at - from;
    };
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    const bool hex = word.size() - at > 2 && word[at] == '0' && (word[at + 1] == 'x' || word[at + 1] == 'X');
    if (hex) at += 2;
    const auto digit = [hex](char c) { return hex ? isHexDigit(c) : isDecimalDigit(c); };
    std::size_t digits = skip(digit);
    if (at < word.size() && word[at] == '.') {
        ++at;
        digits += skip(digit);
    }
    if (digits == 0) return false;
    if (at < word.size() && (hex ? word[at] == 'p' || word[at] == 'P' : word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
        if (skip(isDecimalDigit) == 0) return false;
    }
    return at == word.size();
}

bool toNumber(const std::string& word, double* out)
{
    if (word.empty() || word.size() > 64 || !isNumberSpelling(word)) return false;
    // A number too small for a double is read as the nearest one, a subnormal or zero,
    // as 1e-50 is: it lies within every bound. Only the C library's underflow flag
    // (set by one library and not by another) would call it out of range. One too
    // large is infinite and refused.
    const double value = std::strtod(word.c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    *out = value;
    return true;
}

struct Keyword {
    const char* name;
    ScriptCommand::Op op;
    int arguments;
};

constexpr Keyword kKeywords[] = {
    {"tap", ScriptCommand::Op::Tap, 2},          {"down", ScriptCommand::Op::Down, 2},
    {"move", ScriptCommand::Op::Move, 2},        {"up", ScriptCommand::Op::Up, 2},
    {"pinch", ScriptCommand::Op::Pinch, 3},      {"pan", ScriptCommand::Op::Pan, 2},
    {"wait", ScriptCommand::Op::Wait, 1},        {"frames", ScriptCommand::Op::Frames, 1},
    {"background", ScriptCommand::Op::Background, 0}, {"foreground", ScriptCommand::Op::Foreground, 0},
    {"back", ScriptCommand::Op::Back, 0},        {"dump", ScriptCommand::Op::Dump, 0},
    {"draws", ScriptCommand::Op::Draws, 0},      {"state", ScriptCommand::Op::State, 0},
    {"screenshot", ScriptCommand::Op::Screenshot, 1},
};

} // namespace

std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string* error)
{
    std::vector<ScriptCommand> commands;
    int number = 0;
    size_t begin = 0;
    auto fail = [&](const std::string& message) {
        if (error) *error = "line " + std::to_string(number) + ": " + message;
        return std::nullopt;
    };
    // An editor's byte order mark is no part of the first command.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") begin = 3;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        ++number;
        // Split into words, one huge line would cost many times its size.
        if (line.size() > kMaxScriptLine) return fail("longer than " + std::to_string(kMaxScriptLine) + " bytes");
        // The C string a word becomes would end at a NUL and drop the rest unseen.
        if (line.find('\0') != std::string_view::npos) return fail("a NUL byte in the line");
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const Keyword* keyword = nullptr;
        for (const Keyword& k : kKeywords) {
            if (w[0] == k.name) keyword = &k;
        }
        if (!keyword) return fail("unknown command " + quoted(w[0]));
        if (static_cast<int>(w.size()) - 1 != keyword->arguments) {
            return fail(quoted(w[0]) + " takes " + std::to_string(keyword->arguments) + " argument(s)");
        }
        ScriptCommand command;
        command.op = keyword->op;
        command.line = number;
        if (command.op == ScriptCommand::Op::Screenshot) {
            command.path = w[1];
            commands.push_back(command);
            if (end == text.size()) break;
            continue;
        }
        double a = 0, b = 0, c = 1;
        if (keyword->arguments >= 1 && !toNumber(w[1], &a)) return fail(quoted(w[1]) + " is not a number");
        if (keyword->arguments >= 2 && !toNumber(w[2], &b)) return fail(quoted(w[2]) + " is not a number");
        if (keyword->arguments >= 3 && !toNumber(w[3], &c)) return fail(quoted(w[3]) + " is not a number");
        if (command.op == ScriptCommand::Op::Pinch && !(c >= 0.01 && c <= 100)) {
            return fail("pinch takes a scale from 0.01 to 100");
        }
        command.scale = static_cast<float>(c);
        switch (command.op) {
        case ScriptCommand::Op::Wait:
            if (a < 0 || a > 86400) return fail("wait takes 0 to 86400 seconds");
            command.seconds = a;
            break;
        case ScriptCommand::Op::Frames:
            if (a < 0 || a > 5184000 || a != std::floor(a)) return fail("frames takes a whole number from 0 to 5184000");
            command.frames = static_cast<long>(a);
            break;
        default:
            if (std::fabs(a) > 1e6 || std::fabs(b) > 1e6) return fail("coordinates must lie within +-1000000");
            command.x = static_cast<float>(a);
            command.y = static_cast<float>(b);
        }
        commands.push_back(command);
        if (end == text.size()) break;
    }
    return commands;
}

} // namespace eng
