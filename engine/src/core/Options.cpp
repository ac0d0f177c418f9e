/*
 * Reads command-line options strictly, with free functions for numbers and sizes and OptionReader
 * for walking the arguments. Reading a value moves m_at onto it, so the following next() lands on
 * the next option. The first refusal is kept and makes next() return false, so a caller can loop
 * on next() and look for a refusal afterwards.
 */
#include "engine/core/Options.hpp"

#include <charconv>

namespace eng {
namespace {

bool allDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

} // namespace

// Both bounds are inclusive. An empty text, "+5" and "5 " are refused like any other text that is
// not all digits.
std::optional<std::uint64_t> readWholeNumber(std::string_view text, std::uint64_t minimum, std::uint64_t maximum)
{
    // from_chars alone would take a leading minus sign.
    if (!allDigits(text)) return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Digits alone can still overflow: 99999999999999999999 does not fit 64 bits and comes back
    // with an error code.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::optional<WholeSize> readSize(std::string_view text, WholeSize minimum, WholeSize maximum)
{
    const std::size_t x = text.find_first_of("xX");
    // Negative minimums are refused here because side() casts them to unsigned, where -1 would
    // become a huge lower bound.
    if (x == std::string_view::npos || minimum.width < 0 || minimum.height < 0) return std::nullopt;
    const auto side = [](std::string_view digits, int low, int high) -> std::optional<std::uint64_t> {
        // Past this test high is at least low, and low is not negative, so both casts keep their
        // values and the result fits an int again.
        if (high < low) return std::nullopt;
        return readWholeNumber(digits, static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high));
    };
    const auto width = side(text.substr(0, x), minimum.width, maximum.width);
    // In "640x480" the x is at index 3, leaving "640" and "480". A second x stays in the height
    // part and fails the digit test, so "1x2x3" is refused.
    const auto height = side(text.substr(x + 1), minimum.height, maximum.height);
    if (!width || !height) return std::nullopt;
    return WholeSize{static_cast<int>(*width), static_cast<int>(*height)};
}

bool OptionReader::next()
{
    if (refused()) return false;
    // The first call stays on the current argument; later ones step on, past a value that text()
    // has taken.
    if (m_started) ++m_at;
    m_started = true;
    return m_at < m_args.size();
}

std::optional<std::string> OptionReader::text()
{
    if (m_at + 1 >= m_args.size()) {
        refuse(option() + " needs a value");
        return std::nullopt;
    }
    // The next argument is the value whatever it looks like: "--settings --scene" takes "--scene"
    // as the file name.
    return m_args[++m_at];
}

std::optional<std::string> OptionReader::choice(const std::vector<std::string_view>& choices, std::string_view refusal)
{
    std::optional<std::string> value = text();
    if (!value) return std::nullopt;
    for (const std::string_view c : choices) {
        if (*value == c) return value;
    }
    refuse(std::string(refusal));
    return std::nullopt;
}

std::optional<WholeSize> OptionReader::size(WholeSize minimum, WholeSize maximum, std::string_view refusal)
{
    const std::optional<std::string> value = text();
    // text() has already refused with its own message; the caller's refusal is only for a value
    // that is there but does not fit.
    if (!value) return std::nullopt;
    std::optional<WholeSize> size = readSize(*value, minimum, maximum);
    if (!size) refuse(std::string(refusal));
    return size;
}

std::optional<std::uint64_t> OptionReader::number(std::uint64_t minimum, std::uint64_t maximum, std::string_view refusal)
{
    const std::optional<std::string> value = text();
    if (!value) return std::nullopt;
    std::optional<std::uint64_t> number = readWholeNumber(*value, minimum, maximum);
    if (!number) refuse(std::string(refusal));
    return number;
}

void OptionReader::refuseUnknown() { refuse("unknown option " + option()); }

void OptionReader::refuse(std::string message)
{
    if (!refused()) m_error = std::move(message);
}

// True means the option was one of these, even when its value was missing or refused; that shows
// in the reader. False leaves the option to the caller.
bool readRunPlace(OptionReader& reader, const RunPlaces& places)
{
    if (reader.is("--settings")) {
        if (auto value = reader.text()) {
            // An empty path would quietly be the player's own save.
            if (value->empty()) reader.refuse("--settings takes a file name, not an empty one");
            places.settingsPath = *value;
        }
    } else if (reader.is("--assets")) {
        if (auto value = reader.text()) places.assetDirectory = *value;
    } else if (reader.is("--scene")) {
        if (auto value = reader.text()) places.scene = *value;
    } else {
        return false;
    }
    return true;
}

} // namespace eng
