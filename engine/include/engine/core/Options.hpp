#pragma once
// Reading command-line options: one way for the game's window, the runner, the
// bridge and the tools. Each value reader returns the value, or nothing after
// recording one refusal (a single line, without the program's name); the first
// refusal wins and ends the walk. A program prints the refusal and exits with
// status 2.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A size in whole units, "WxH".
struct WholeSize {
    int width = 0;
    int height = 0;

    bool operator==(const WholeSize&) const = default;
};

// "WxH" (or "WXH"): digits only, no sign, no spaces, nothing after; the width within
// [minimum.width, maximum.width], the height within [minimum.height, maximum.height].
std::optional<WholeSize> readSize(std::string_view text, WholeSize minimum, WholeSize maximum);

// A whole number in decimal digits only (no sign, no spaces, nothing after) within
// [minimum, maximum].
std::optional<std::uint64_t> readWholeNumber(std::string_view text, std::uint64_t minimum, std::uint64_t maximum);

class OptionReader {
public:
    explicit OptionReader(std::vector<std::string> args) : m_args(std::move(args)) {}

    // Moves to the next argument; false once all are read or one was refused.
    bool next();
    // The current argument (the option's name).
    const std::string& option() const { return m_args[m_at]; }
    bool is(std::string_view name) const { return option() == name; }

    // The argument after the current option, taken as its value. Missing: refused
    // with "NAME needs a value".
    std::optional<std::string> text();
    // The value as one of `choices`; else refused with `refusal`.
    std::optional<std::string> choice(const std::vector<std::string_view>& choices, std::string_view refusal);
    // The value as readSize() reads it; else refused with `refusal`.
    std::optional<WholeSize> size(WholeSize minimum, WholeSize maximum, std::string_view refusal);
    // The value as readWholeNumber() reads it; else refused with `refusal`.
    std::optional<std::uint64_t> number(std::uint64_t minimum, std::uint64_t maximum, std::string_view refusal);

    // Refuses the current option as unknown ("unknown option NAME").
    void refuseUnknown();
    void refuse(std::string message);

    bool refused() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    std::vector<std::string> m_args;
    std::size_t m_at = 0;
    bool m_started = false;
    std::string m_error;
};

// Where a run of the game keeps its files and where it starts.
struct RunPlaces {
    std::string& settingsPath;
    std::string& assetDirectory;
    std::string& scene;
};

// The clauses that the game's window and its runner take alike: --settings FILE (a
// name, never an empty one), --assets DIR and --scene NAME. Reads the current option
// into `places` when it is one of them (or refuses its value) and returns true; false
// for any other option.
bool readRunPlace(OptionReader& reader, const RunPlaces& places);

} // namespace eng
