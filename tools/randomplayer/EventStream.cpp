/*
 * Cuts printed output into lines and picks single fields out of a line. Both stream entry points
 * feed put, which collects characters up to a newline, keeps the line among the recent ones and
 * then calls the handler. The field readers search the text for a marker; they do not parse JSON.
 */
#include "tools/randomplayer/EventStream.hpp"

#include <charconv>

namespace randomplayer {

// No put area is ever set, so single characters arrive here; not_eof turns an eof argument into a
// success result.
LineStream::int_type LineStream::overflow(int_type c)
{
    if (c != traits_type::eof()) put(static_cast<char>(c));
    return traits_type::not_eof(c);
}

std::streamsize LineStream::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i) put(s[i]);
    return n;
}

void LineStream::put(char c)
{
    if (c != '\n') {
        m_line += c;
        return;
    }
    m_recent.push_back(m_line);
    while (m_recent.size() > kRecentLines) m_recent.pop_front();
    // The handler may print (a check's diag line goes through this stream again).
    const std::string line = std::move(m_line);
    // A moved-from string has an unspecified value, so it is emptied before the handler can print
    // into it.
    m_line.clear();
    if (m_handler) m_handler(line);
}

namespace {

// The quotes in the marker keep the key "op" from matching inside "stop"; the result is the offset
// just past the colon.
std::optional<size_t> valueStart(std::string_view line, std::string_view key)
{
    std::string marker = "\"";
    marker += key;
    marker += "\":";
    const size_t at = line.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    return at + marker.size();
}

} // namespace

std::optional<std::string> stringField(std::string_view line, std::string_view key)
{
    const std::optional<size_t> start = valueStart(line, key);
    if (!start || *start >= line.size() || line[*start] != '"') return std::nullopt;
    std::string out;
    for (size_t i = *start + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') return out;
        if (c == '\\' && i + 1 < line.size()) {
            out += line[++i];
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

std::optional<long long> numberField(std::string_view line, std::string_view key)
{
    const std::optional<size_t> start = valueStart(line, key);
    if (!start) return std::nullopt;
    long long value = 0;
    const char* begin = line.data() + *start;
    const auto result = std::from_chars(begin, line.data() + line.size(), value);
    if (result.ec != std::errc() || result.ptr == begin) return std::nullopt;
    return value;
}

std::optional<long long> numberAfter(std::string_view text, std::string_view prefix)
{
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view rest = text.substr(prefix.size());
    long long value = 0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The number must reach the end of the text: "rightcount=7" gives 7, "rightcount=7x" gives
    // nothing.
    if (result.ec != std::errc() || result.ptr != rest.data() + rest.size()) return std::nullopt;
    return value;
}

} // namespace randomplayer
