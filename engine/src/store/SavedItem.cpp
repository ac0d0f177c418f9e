/*
 * Reads and writes a set of named files as one JSON object holding a format number and a table of
 * names to contents. Reading is a single pass by recursive descent: item() takes the outer object,
 * fileTable() the files, and skipValue() checks and drops the values of unknown keys. The methods
 * share one position in the text and one reason for failure, and the first failure ends the whole
 * read with no partial result. File contents travel as JSON strings in which each character from
 * U+0000 to U+00FF stands for one byte, so the writer's escaping and the reader's byte mode must
 * stay inverse to each other.
 */
#include "engine/store/SavedItem.hpp"

#include <cstdint>

namespace eng {

namespace {

// Bounds the recursion of skipValue(), so that deeply nested input cannot exhaust the stack.
constexpr int kMaxDepth = 32;

// Holds a view, so the text must outlive the reader. The position moves forward and never passes
// the end of the text, which the substr() calls and the length subtractions rely on. One reader
// serves one item() call, as nothing rewinds it.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::optional<SavedFiles> item()
    {
        skipSpace();
        if (!take('{')) return fail("not a JSON object");
        bool haveFormat = false;
        std::optional<SavedFiles> files;
        skipSpace();
        if (!take('}')) {
            do {
                skipSpace();
                std::string key;
                if (!string(key, false)) return std::nullopt;
                skipSpace();
                if (!take(':')) return fail("':' expected");
                skipSpace();
                if (key == "format") {
                    if (haveFormat) return fail("\"format\" given twice");
                    if (!formatOne()) return std::nullopt;
                    haveFormat = true;
                } else if (key == "files") {
                    if (files) return fail("\"files\" given twice");
                    files = fileTable();
                    if (!files) return std::nullopt;
                } else if (!skipValue(1)) {
                    // An unknown key may repeat, but its value must still be well formed.
                    return std::nullopt;
                }
                skipSpace();
            } while (take(','));
            if (!take('}')) return fail("',' or '}' expected");
        }
        skipSpace();
        if (m_at != m_text.size()) return fail("text after the item");
        if (!haveFormat) return fail("no \"format\": 1");
        if (!files) return fail("no \"files\"");
        return files;
    }

    const std::string& why() const { return m_why; }

private:
    std::nullopt_t fail(const char* why)
    {
        // The first reason is kept: callers further up may fail again with a vaguer one.
        if (m_why.empty()) m_why = why;
        return std::nullopt;
    }

    bool failed(const char* why)
    {
        fail(why);
        return false;
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r')) ++m_at;
    }

    bool take(char c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Moves past the word only on a full match. Near the end substr() returns fewer characters,
    // which then simply differ.
    bool takeWord(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }

    // The one format this reader knows: the number 1 exactly ("1.0" or "01" are not).
    bool formatOne()
    {
        const std::size_t start = m_at;
        // The whole number is consumed before its text is compared, so "1e0" is refused as well.
        if (!number()) return false;
        if (m_text.substr(start, m_at - start) != "1") return failed("\"format\" is not 1");
        return true;
    }

    std::optional<SavedFiles> fileTable()
    {
        if (!take('{')) return fail("\"files\" is not an object");
        SavedFiles files;
        skipSpace();
        // An empty table is a valid result, distinct from the nullopt of a failure.
        if (take('}')) return files;
        do {
            skipSpace();
            std::string name;
            if (!string(name, false)) return std::nullopt;
            if (!isSavedFileName(name)) return fail("a file name breaks the names rule");
            skipSpace();
            if (!take(':')) return fail("':' expected");
            skipSpace();
            std::string bytes;
            if (!string(bytes, true)) return std::nullopt;
            // Names are compared decoded, so two spellings of one name clash here.
            if (!files.emplace(std::move(name), std::move(bytes)).second) return fail("a file given twice");
            skipSpace();
        } while (take(','));
        if (!take('}')) return fail("',' or '}' expected");
        return files;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(std::uint32_t& unit)
    {
        if (m_text.size() - m_at < 4) return failed("a \\u escape cut short");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(m_text[m_at++]);
            if (d < 0) return failed("a bad \\u escape");
            // For "00e9" the unit goes 0, 0, 14, then 14 * 16 + 9 = 233.
            unit = unit * 16 + static_cast<std::uint32_t>(d);
        }
        return true;
    }

    // One UTF-8 sequence, checked (no overlong forms, no surrogates).
    bool utf8(std::uint32_t& code)
    {
        // Does no bounds check: the caller has made sure of the first byte, and the length test
        // below covers the rest.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(m_text[m_at + i]); };
        const unsigned char first = byte(0);
        int length = 0;
        std::uint32_t min = 0;
        // The gaps are deliberate: 0x80 to 0xBF cannot start a sequence, 0xC0 and 0xC1 could only
        // start overlong ones, and 0xF5 upwards would pass U+10FFFF.
        if (first >= 0xC2 && first <= 0xDF) { length = 2; code = first & 0x1Fu; min = 0x80; }
        else if (first >= 0xE0 && first <= 0xEF) { length = 3; code = first & 0x0Fu; min = 0x800; }
        else if (first >= 0xF0 && first <= 0xF4) { length = 4; code = first & 0x07u; min = 0x10000; }
        else return failed("not UTF-8");
        if (m_text.size() - m_at < static_cast<std::size_t>(length)) return failed("not UTF-8");
        for (int i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0u) != 0x80u) return failed("not UTF-8");
            // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is
            // U+00E9.
            code = (code << 6) | (byte(i) & 0x3Fu);
        }
        // The minimum catches overlong forms the first byte lets through, such as E0 80 80, which
        // decodes to 0 and not to at least 0x800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return failed("not UTF-8");
        m_at += static_cast<std::size_t>(length);
        return true;
    }

    // A JSON string. As `bytes`, every character must be U+0000 to U+00FF and becomes
    // one byte; otherwise the text is kept as UTF-8 (keys) or only checked.
    bool string(std::string& out, bool bytes)
    {
        if (!take('"')) return failed("a string expected");
        out.clear();
        while (true) {
            if (m_at >= m_text.size()) return failed("a string cut short");
            const unsigned char c = static_cast<unsigned char>(m_text[m_at]);
            std::uint32_t code = 0;
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20) return failed("a control character in a string");
            if (c == '\\') {
                ++m_at;
                if (m_at >= m_text.size()) return failed("a string cut short");
                const char e = m_text[m_at++];
                switch (e) {
                case '"': code = '"'; break;
                case '\\': code = '\\'; break;
                case '/': code = '/'; break;
                case 'b': code = '\b'; break;
                case 'f': code = '\f'; break;
                case 'n': code = '\n'; break;
                case 'r': code = '\r'; break;
                case 't': code = '\t'; break;
                case 'u': {
                    if (!hex4(code)) return false;
                    // The second half of a pair is valid only right after a first half, which
                    // takes it below.
                    if (code >= 0xDC00 && code <= 0xDFFF) return failed("a lone surrogate");
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (!takeWord("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return failed("a lone surrogate");
                        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    break;
                }
                default: return failed("a bad escape");
                }
            } else if (c < 0x80) {
                code = c;
                ++m_at;
            } else if (!utf8(code)) {
                return false;
            }
            if (bytes) {
                if (code > 0xFF) return failed("a file holds a character past U+00FF");
                out += static_cast<char>(code);
            } else {
                appendUtf8(out, code);
            }
        }
    }

    // Expects a valid code point, which string() has ensured. U+00E9 takes the two-byte form: 0xC0
    // | 3 and 0x80 | 0x29, that is C3 A9.
    static void appendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Returns false when there is no digit but sets no reason; number() does that.
    bool digits()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
        return m_at > start;
    }

    bool number()
    {
        take('-');
        // After a leading 0 no more digits are taken, so "01" leaves the 1 unread for the caller
        // to refuse.
        if (take('0')) {
            // no leading zeros
        } else if (!digits()) {
            return failed("a bad number");
        }
        if (take('.') && !digits()) return failed("a bad number");
        if (take('e') || take('E')) {
            // Takes one sign at most; in "1e+-2" the minus is left over and digits() fails.
            if (!take('+')) take('-');
            if (!digits()) return failed("a bad number");
        }
        return true;
    }

    // Checks one value by the same string and number rules as the rest and keeps nothing. Members
    // of the outer object start at depth 1, so a list at depth 32 may be empty but cannot hold
    // anything.
    bool skipValue(int depth)
    {
        if (depth > kMaxDepth) return failed("nested too deep");
        if (m_at >= m_text.size()) return failed("a value expected");
        std::string ignored;
        switch (m_text[m_at]) {
        case '"': return string(ignored, false);
        case '{':
        case '[': {
            const char close = m_text[m_at] == '{' ? '}' : ']';
            ++m_at;
            skipSpace();
            if (take(close)) return true;
            do {
                skipSpace();
                // The closing character also tells the two kinds apart: an object's values each
                // need a key first.
                if (close == '}') {
                    if (!string(ignored, false)) return false;
                    skipSpace();
                    if (!take(':')) return failed("':' expected");
                    skipSpace();
                }
                if (!skipValue(depth + 1)) return false;
                skipSpace();
            } while (take(','));
            if (!take(close)) return failed("a list or object not closed");
            return true;
        }
        // failed() returns false, so the expression records the reason and yields the result at
        // once.
        case 't': return takeWord("true") || failed("a bad value");
        case 'f': return takeWord("false") || failed("a bad value");
        case 'n': return takeWord("null") || failed("a bad value");
        default: return number();
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::string m_why;
};

// Output is plain ASCII whatever the bytes, so contents that are not UTF-8 still make valid JSON.
// string() in byte mode turns it back into the same bytes.
void appendEscaped(std::string& out, std::string_view bytes)
{
    static const char* const kHex = "0123456789abcdef";
    out += '"';
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
}

} // namespace

// The reader refuses a whole item over one name that breaks this rule. The writer does not check,
// so its callers must pass names that keep it.
bool isSavedFileName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (const char c : name) {
        // Bytes from 0x80 up are refused whether char is signed or not: they are either negative
        // or above 0x7E.
        if (c < 0x20 || c > 0x7E || c == '/') return false;
    }
    return true;
}

std::optional<SavedFiles> readSavedItem(std::string_view json, std::string* why)
{
    Reader reader(json);
    std::optional<SavedFiles> files = reader.item();
    // The reason is written only on failure; on success the caller's string stays as it was.
    if (!files && why) *why = reader.why();
    return files;
}

// A file "a" holding one newline gives {"format":1,"files":{"a":"\n"}}, with the newline as a
// two-character escape. An empty set gives an empty table, which reads back as an empty set.
std::string writeSavedItem(const SavedFiles& files)
{
    std::string out = "{\"format\":1,\"files\":{";
    bool first = true;
    for (const auto& [name, bytes] : files) {
        if (!first) out += ',';
        first = false;
        appendEscaped(out, name);
        out += ':';
        appendEscaped(out, bytes);
    }
    out += "}}";
    return out;
}

} // namespace eng
