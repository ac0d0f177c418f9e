/*
 * Reads a particle description from text: a header line, then "key = value" lines in any order,
 * with comments after '#'. parse() splits the lines and looks each key up in kKeys, whose record
 * gives the kind, count, range and store function that applyValue() works with; parseDecimal()
 * reads the numbers. After the last line, missing end values are filled in and the total drawing
 * area is checked. The first problem refuses the whole text, with a line number in the error.
 */
#include "engine/scene/ParticleDescription.hpp"

#include "core/QuotedText.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

constexpr std::string_view kHeader = "veltrane-particles 1";
// Lets a first line that has the right word but a different rest be reported as unsupported
// instead of missing.
constexpr std::string_view kHeaderWord = "veltrane-particles";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Longer numbers than this are typos, not precision; refusing them keeps parsing exact and cheap.
constexpr std::size_t kMaxNumberLength = 32;
// Must be at least the largest count in kKeys, because applyValue() collects a line's numbers in
// an array of this size. The colours use all four.
constexpr int kMaxValues = 4;

// Chooses the check in applyValue(). Number needs only the range, Whole also refuses fractions,
// Duration also accepts kForever, and Blend takes a word instead of numbers.
enum class Kind { Number, Whole, Duration, Blend };

struct Key {
    std::string_view name;
    Kind kind;
    int count;   // numbers on the line
    double min;  // inclusive range of every number
    double max;
    // Called only once all numbers of the line have passed, with exactly count of them. It is null
    // for Blend, which is stored without it.
    void (*store)(ParticleDescription&, const double* values);
};

float f(double v) { return static_cast<float>(v); }
// Reads four values, so a key that uses it needs a count of 4.
ParticleColor color(const double* v) { return {f(v[0]), f(v[1]), f(v[2]), f(v[3])}; }

// One record per key; the parser has no per-key code beyond the store.
// clang-format off
const std::array<Key, 22> kKeys{{
    {"duration",             Kind::Duration, 1, 0.001, 86400,  [](ParticleDescription& d, const double* v) { d.duration = v[0]; }},
    {"max_particles",        Kind::Whole,    1, 1, 1000,       [](ParticleDescription& d, const double* v) { d.maxParticles = static_cast<int>(v[0]); }},
    {"emission_rate",        Kind::Number,   1, 0, 1000,       [](ParticleDescription& d, const double* v) { d.emissionRate = v[0]; }},
    {"life",                 Kind::Number,   1, 0.001, 60,     [](ParticleDescription& d, const double* v) { d.life = v[0]; }},
    {"life_variance",        Kind::Number,   1, 0, 60,         [](ParticleDescription& d, const double* v) { d.lifeVariance = v[0]; }},
    {"angle",                Kind::Number,   1, -360, 360,     [](ParticleDescription& d, const double* v) { d.angle = f(v[0]); }},
    {"angle_variance",       Kind::Number,   1, 0, 360,        [](ParticleDescription& d, const double* v) { d.angleVariance = f(v[0]); }},
    {"speed",                Kind::Number,   1, 0, 100000,     [](ParticleDescription& d, const double* v) { d.speed = f(v[0]); }},
    {"speed_variance",       Kind::Number,   1, 0, 100000,     [](ParticleDescription& d, const double* v) { d.speedVariance = f(v[0]); }},
    {"gravity",              Kind::Number,   2, -100000, 100000, [](ParticleDescription& d, const double* v) { d.gravityX = f(v[0]); d.gravityY = f(v[1]); }},
    {"position_variance",    Kind::Number,   2, 0, 100000,     [](ParticleDescription& d, const double* v) { d.positionVarianceX = f(v[0]); d.positionVarianceY = f(v[1]); }},
    {"start_size",           Kind::Number,   1, 0, 1024,       [](ParticleDescription& d, const double* v) { d.startSize = f(v[0]); }},
    {"start_size_variance",  Kind::Number,   1, 0, 1024,       [](ParticleDescription& d, const double* v) { d.startSizeVariance = f(v[0]); }},
    {"end_size",             Kind::Number,   1, 0, 1024,       [](ParticleDescription& d, const double* v) { d.endSize = f(v[0]); }},
    {"end_size_variance",    Kind::Number,   1, 0, 1024,       [](ParticleDescription& d, const double* v) { d.endSizeVariance = f(v[0]); }},
    {"start_color",          Kind::Number,   4, 0, 1,          [](ParticleDescription& d, const double* v) { d.startColor = color(v); }},
    {"start_color_variance", Kind::Number,   4, 0, 1,          [](ParticleDescription& d, const double* v) { d.startColorVariance = color(v); }},
    {"end_color",            Kind::Number,   4, 0, 1,          [](ParticleDescription& d, const double* v) { d.endColor = color(v); }},
    {"end_color_variance",   Kind::Number,   4, 0, 1,          [](ParticleDescription& d, const double* v) { d.endColorVariance = color(v); }},
    {"start_spin",           Kind::Number,   1, -36000, 36000, [](ParticleDescription& d, const double* v) { d.startSpin = f(v[0]); }},
    {"end_spin",             Kind::Number,   1, -36000, 36000, [](ParticleDescription& d, const double* v) { d.endSpin = f(v[0]); }},
    {"blend",                Kind::Blend,    1, 0, 0,          nullptr},
}};
// clang-format on

// The most a system can cover when every live particle is at its largest: its cap
// times the square of the largest size. 1000 particles of 100 units keep the desktop
// at 60 frames a second; 1000 of 1024 units bring it to about one.
constexpr double kMaxFillArea = 10'000'000;

// Variance is added because a particle may reach it. A cap of 1000 with size 80 and variance 20
// gives 1000 x 100 x 100 = 10,000,000, which is just accepted; 500 particles of size 200 give
// 20,000,000 and are refused. The product is computed in double, so it cannot overflow an int.
double fillArea(const ParticleDescription& d)
{
    const double largest = std::max(double(d.startSize) + d.startSizeVariance, double(d.endSize) + d.endSizeVariance);
    return d.maxParticles * largest * largest;
}

// Returns kKeys.size() for an unknown name, so test the result before indexing with a name from
// the text. The end keys that parse() looks up by literal name must stay in the table, or its
// index into seen would run past the end.
std::size_t keyIndex(std::string_view name)
{
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i].name == name) return i;
    }
    return kKeys.size();
}

// The carriage return counts as space, so files with Windows line ends read the same.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// There is no way to escape '#': it ends the line wherever it stands. "speed = 5 # fast" becomes
// "speed = 5".
std::string_view stripComment(std::string_view line)
{
    const std::size_t hash = line.find('#');
    return trim(hash == std::string_view::npos ? line : line.substr(0, hash));
}

// Splits off the next whitespace-separated word of `s`.
std::string_view nextWord(std::string_view& s)
{
    // If only spaces are left, the word comes out empty, which is how the loop in applyValue()
    // ends.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

std::string quoted(std::string_view s) { return quotedForMessage(s, 24); }

// Decimal numbers only: -?digits[.digits], at least one digit. Our own reader so that
// the result does not depend on the C locale or on a library's float parsing.
bool parseDecimal(std::string_view s, double& out)
{
    // The limit includes the sign and the point.
    if (s.empty() || s.size() > kMaxNumberLength) return false;
    bool negative = false;
    if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // Up to 19 significant digits are kept exactly; later integer digits only scale the
    // value (and take it out of every range), later fraction digits are dropped.
    std::uint64_t mantissa = 0;
    // Counts from the first nonzero digit, so leading zeros use up none of the 19. Nineteen digits
    // fit into 64 unsigned bits; a twentieth might not.
    int kept = 0;
    int fractionDigits = 0;
    int droppedIntegerDigits = 0;
    int digits = 0;
    bool seenPoint = false;
    for (const char c : s) {
        // A second point falls through to the refusal below, so "1.2.3" is not a number.
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (kept < 19) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                if (mantissa != 0) ++kept;
                // Zeros right after the point count here although they are not kept. "0.05" ends
                // with mantissa 5 and two fraction digits, giving 5 / 100.
                if (seenPoint) ++fractionDigits;
            } else if (!seenPoint) {
                // With 20 integer digits the first 19 form the mantissa and the result is
                // multiplied by 10.
                ++droppedIntegerDigits;
            }
        } else {
            return false;
        }
    }
    // Refuses "-" and "." alone, while ".5" and "5." pass.
    if (digits == 0) return false;
    // Powers of ten up to 1e22 are exact doubles, so one division rounds once.
    double value = static_cast<double>(mantissa) / std::pow(10.0, fractionDigits);
    value *= std::pow(10.0, droppedIntegerDigits);
    out = negative ? -value : value;
    return std::isfinite(out);
}

// Reads the value of one "key = value" line into `description`; returns an error text or "".
std::string applyValue(const Key& key, std::string_view value, ParticleDescription& description)
{
    // A string_view need not end in a null character, which %s relies on, hence the copy.
    const std::string name(key.name);
    // Must return before the numeric part, since this kind has no store function to call.
    if (key.kind == Kind::Blend) {
        std::string_view rest = value;
        const std::string_view word = nextWord(rest);
        // Anything after the first word is refused, and the words must match exactly, including
        // case.
        if (!trim(rest).empty() || (word != "additive" && word != "normal")) {
            return "blend must be 'additive' or 'normal', got " + quoted(value);
        }
        description.blend = word == "additive" ? ParticleBlend::Additive : ParticleBlend::Normal;
        return {};
    }

    std::array<double, kMaxValues> numbers{};
    int count = 0;
    std::string_view rest = value;
    for (std::string_view word = nextWord(rest); !word.empty(); word = nextWord(rest)) {
        // Tested before the word is read or stored, so the array index stays below key.count. One
        // number too many is reported as such even if the extra word is not a number.
        if (count == key.count) {
            return formatString("%s expects %d number%s, got more", name.c_str(), key.count, key.count == 1 ? "" : "s");
        }
        double number = 0.0;
        if (!parseDecimal(word, number)) {
            return name + ": " + quoted(word) + " is not a decimal number";
        }
        numbers[static_cast<std::size_t>(count++)] = number;
    }
    // Also catches an empty value: "speed =" fails with "speed expects 1 number, got 0".
    if (count != key.count) {
        return formatString("%s expects %d number%s, got %d", name.c_str(), key.count, key.count == 1 ? "" : "s", count);
    }

    // All numbers are checked before any is stored. In "gravity = 0 200000" the second is out of
    // range, so the first is not stored either.
    for (int i = 0; i < count; ++i) {
        const double v = numbers[static_cast<std::size_t>(i)];
        const bool inRange = v >= key.min && v <= key.max;
        switch (key.kind) {
        case Kind::Duration:
            if (!inRange && v != ParticleDescription::kForever) {
                return formatString("%s must be -1 or between %g and %g", name.c_str(), key.min, key.max);
            }
            break;
        case Kind::Whole:
            // "3.0" passes, as only the value matters. The range test also keeps the later cast to
            // int within bounds.
            if (!inRange || v != std::floor(v)) {
                return formatString("%s must be a whole number between %g and %g", name.c_str(), key.min, key.max);
            }
            break;
        default:
            if (!inRange) return formatString("%s must be between %g and %g", name.c_str(), key.min, key.max);
            break;
        }
    }
    key.store(description, numbers.data());
    return {};
}

std::optional<ParticleDescription> parse(std::string_view text, std::string* error)
{
    // Returns an empty optional so that callers can write "return fail(...)". A null error pointer
    // just drops the message.
    auto fail = [error](std::size_t line, const std::string& message) -> std::optional<ParticleDescription> {
        if (error) *error = formatString("line %zu: %s", line, message.c_str());
        return std::nullopt;
    };

    // substr() shortens itself at the end of the text, so texts shorter than the mark are fine.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());

    ParticleDescription description;
    // One flag per table entry. It catches duplicates, and after the loop it tells a key that was
    // given from one left at its default.
    std::array<bool, kKeys.size()> seen{};
    std::size_t lineNumber = 0;
    std::size_t fillLine = 0; // the last line that set the cap or a size
    std::size_t start = 0;
    // The "<=" lets empty text yield one empty line, which then fails as a missing header, and a
    // final newline yields one more blank line, which is skipped. For "a\nb" start goes 0, 2, 4
    // and stops past the size of 3.
    while (start <= text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = stripComment(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;

        if (lineNumber == 1) {
            // The header must be on the very first line; a blank or comment line above it is
            // refused. A comment behind it is fine, as it is already stripped.
            if (line == kHeader) continue;
            if (line.substr(0, kHeaderWord.size()) == kHeaderWord) {
                return fail(1, "unsupported format " + quoted(line) + ", expected '" + std::string(kHeader) + "'");
            }
            return fail(1, "missing header '" + std::string(kHeader) + "'");
        }
        if (line.empty()) continue;

        const std::size_t equals = line.find('=');
        // Only the first '=' splits the line; a later one stays in the value.
        if (equals == std::string_view::npos) return fail(lineNumber, "expected 'key = value', got " + quoted(line));
        const std::string_view name = trim(line.substr(0, equals));
        const std::size_t index = keyIndex(name);
        if (index == kKeys.size()) return fail(lineNumber, "unknown key " + quoted(name));
        if (seen[index]) return fail(lineNumber, "duplicate key " + quoted(name));
        seen[index] = true;

        const std::string message = applyValue(kKeys[index], trim(line.substr(equals + 1)), description);
        if (!message.empty()) return fail(lineNumber, message);
        // "_size" matches the start and end sizes and both their variances, all of which enter
        // fillArea().
        if (kKeys[index].name == "max_particles" || kKeys[index].name.find("_size") != std::string_view::npos) {
            fillLine = lineNumber;
        }
    }

    // Unset end values follow the start values: a file that gives only a start size
    // means particles that keep that size.
    if (!seen[keyIndex("end_size")]) description.endSize = description.startSize;
    // Only the value is copied; end_color_variance keeps its own setting or default.
    if (!seen[keyIndex("end_color")]) description.endColor = description.startColor;
    if (!seen[keyIndex("end_spin")]) description.endSpin = description.startSpin;
    // Has to wait until here: keys come in any order, and an end size copied from the start size
    // counts too.
    if (fillArea(description) > kMaxFillArea) {
        return fail(fillLine, formatString("max_particles x the largest size squared is %.0f, past %.0f (too much to "
                                           "draw at 60 frames a second)",
                                           fillArea(description), kMaxFillArea));
    }
    return description;
}

} // namespace

// The description comes back whole or not at all. The error text is written only on failure, and
// error may be null.
std::optional<ParticleDescription> parseParticleDescription(std::string_view text, std::string* error)
{
    try {
        return parse(text, error);
    } catch (...) {
        // Only allocation can throw here; the description is refused rather than half-read.
        try {
            // Assigning the text may itself need memory, so this has its own catch and the caller
            // still gets an empty result.
            if (error) *error = "line 0: out of memory";
        } catch (...) {
        }
        return std::nullopt;
    }
}

} // namespace eng
