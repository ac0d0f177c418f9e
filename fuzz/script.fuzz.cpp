// The runner's script: any text is either refused with "line N: ..." or gives one
// command per line that holds one, each with finite numbers inside its bounds.
#include "FuzzFiles.hpp"

#include "engine/runner/Script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using Op = eng::ScriptCommand::Op;

// Bounds the parser states in its refusals.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxWaitSeconds = 86400;
constexpr long kMaxFrames = 5184000;

// A carriage return counts as blank, so lines ending in "\r\n" give the same words as lines ending
// in "\n". The newline is left out because the text is already split on it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text of each line that holds a command (before any '#'), with its 1-based number.
std::vector<std::pair<int, std::string_view>> commandLines(std::string_view text)
{
    // The views point into the caller's text, which must outlive the result.
    std::vector<std::pair<int, std::string_view>> out;
    int number = 0;
    // A leading byte order mark is not part of the first line.
    for (std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // On the last line end is the text's size, so start passes it and the loop stops. A text
        // ending in a newline gives one more, empty line, which is dropped as blank.
        start = end + 1;
        ++number;
        // With no '#', find() gives npos and substr() keeps the whole line.
        line = line.substr(0, line.find('#'));
        if (!std::all_of(line.begin(), line.end(), isBlank)) out.emplace_back(number, line);
    }
    return out;
}

std::string_view firstWord(std::string_view line)
{
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !isBlank(line[end])) ++end;
    // Empty for a line of blanks alone; commandLines() has already dropped those.
    return line.substr(0, end);
}

const char* nameOf(Op op)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when an Op is added.
    switch (op) {
    case Op::Tap: return "tap";
    case Op::Down: return "down";
    case Op::Move: return "move";
    case Op::Up: return "up";
    case Op::Pinch: return "pinch";
    case Op::Pan: return "pan";
    case Op::Wait: return "wait";
    case Op::Frames: return "frames";
    case Op::Background: return "background";
    case Op::Foreground: return "foreground";
    case Op::Back: return "back";
    case Op::Dump: return "dump";
    case Op::Draws: return "draws";
    case Op::State: return "state";
    case Op::Screenshot: return "screenshot";
    }
    // Reached only by a value outside the cases above. It must not be null, since checkCommand
    // compares the result as a string.
    return "?";
}

void checkCommand(const eng::ScriptCommand& c, std::string_view line)
{
    using fuzz::check;
    const std::string where = "line " + std::to_string(c.line);
    // A NUL would cut the word short once it becomes a C string (a path, a number).
    check(c.path.find('\0') == std::string::npos, "a parsed command never holds a NUL byte", where);
    // The path check alone would miss a NUL beside a number, which is not kept as text. The line
    // ends before any '#', so a NUL inside a comment is not looked at.
    check(line.find('\0') == std::string_view::npos, "a parsed command never holds a NUL byte", where);
    // The match is exact, case included: a "TAP" taken as a tap fails here.
    check(firstWord(line) == nameOf(c.op), "the command is the line's first word", where);
    switch (c.op) {
    case Op::Tap:
    case Op::Down:
    case Op::Move:
    case Op::Up:
    case Op::Pan:
        check(std::isfinite(c.x) && std::isfinite(c.y) && std::fabs(c.x) <= kMaxCoordinate && std::fabs(c.y) <= kMaxCoordinate,
            "touch coordinates are finite and within +-1000000", where);
        break;
    case Op::Pinch:
        check(std::isfinite(c.x) && std::isfinite(c.y) && std::fabs(c.x) <= kMaxCoordinate && std::fabs(c.y) <= kMaxCoordinate,
            "pinch centre is finite and within +-1000000", where);
        // NaN fails both comparisons, so it needs no isfinite() check.
        check(c.scale >= 0.01f && c.scale <= 100.0f, "pinch scale is 0.01 to 100", where);
        break;
    case Op::Wait:
        check(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= kMaxWaitSeconds, "wait is 0 to 86400 seconds", where);
        break;
    case Op::Frames:
        check(c.frames >= 0 && c.frames <= kMaxFrames, "frames is 0 to 5184000", where);
        break;
    case Op::Screenshot:
        // none_of() is true for an empty path, hence the separate test. A '#' would have begun a
        // comment, so none can be part of the word.
        check(!c.path.empty() && std::none_of(c.path.begin(), c.path.end(), [](char ch) { return isBlank(ch) || ch == '#' || ch == '\n'; }),
            "a screenshot path is one word", where);
        break;
    // The remaining commands have no values checked here beyond their name and the NUL rule.
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto commands = eng::parseScript(text, &error);
    if (!commands) {
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        fuzz::check(fuzz::namesALine(error, lines), "a refusal names a line of the text", error);
        return 0;
    }
    const auto lines = commandLines(text);
    // This has to come before the loop, which indexes the commands by the number of lines; a
    // shorter list would be read past its end.
    fuzz::check(commands->size() == lines.size(), "one command per line that holds one",
        std::to_string(commands->size()) + " commands, " + std::to_string(lines.size()) + " lines");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Pairs the commands with the lines in order, so a parser that reordered them or skipped
        // blank lines in its count fails here.
        fuzz::check((*commands)[i].line == lines[i].first, "each command carries its line number", std::to_string((*commands)[i].line));
        checkCommand((*commands)[i], lines[i].second);
    }
    return 0;
}
