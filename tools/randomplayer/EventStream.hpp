#pragma once
// The runner's output, read line by line as the session prints it: an output stream
// whose every complete line goes to a handler, plus the few field readers the
// checks need. Lines are the runner's JSON objects (docs/runner.md).
#include <deque>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace randomplayer {

class LineStream : public std::streambuf {
public:
    using Handler = std::function<void(std::string_view line)>;
    explicit LineStream(Handler handler) : m_handler(std::move(handler)) {}

    // The last kRecentLines lines seen, oldest first, for failure reports.
    static constexpr size_t kRecentLines = 40;
    const std::deque<std::string>& recent() const { return m_recent; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void put(char c);

    Handler m_handler;
    std::string m_line;
    std::deque<std::string> m_recent;
};

// The text of a string member ("key":"text"), unescaped only for \" and \\, or
// nullopt when the line has no such member.
std::optional<std::string> stringField(std::string_view line, std::string_view key);
// A whole-number member ("key":123).
std::optional<long long> numberField(std::string_view line, std::string_view key);
// The number after a fixed prefix of a log text ("rightcount=%d" -> "rightcount=").
std::optional<long long> numberAfter(std::string_view text, std::string_view prefix);

} // namespace randomplayer
