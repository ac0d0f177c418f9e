/*
 * Builds JSON by appending to one string, with the single flag m_needComma in place of a nesting
 * stack. Each value or opening bracket first calls separate(), and each finished value or closing
 * bracket sets the flag. Nothing checks nesting, so the caller must pair begin and end calls and
 * write a key before each object member.
 */
#include "engine/core/Json.hpp"

#include <cmath>
#include <cstdio>

namespace eng {

// Gives at most four decimals without trailing zeros: 2.50004 rounds to 2.5, prints as 2.5000 and
// is cut to "2.5".
std::string formatNumber(double number)
{
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(number)) return "null";
    const double rounded = std::round(number * 10000.0) / 10000.0;
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
        char buffer[32];
        // -0.00001 rounds to negative zero, which would print as "-0"; the comparison holds for
        // both zeros and yields plain 0.
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded == 0 ? 0.0 : rounded);
        return buffer;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
    // The loop below stops at the decimal point, so 1e15, printed as 1000000000000000.0000, loses
    // its fraction and then the point but keeps its own zeros.
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void JsonWriter::separate()
{
    if (m_needComma) m_out += ',';
    m_needComma = false;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    m_out += '}';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_out += ']';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    value(name);
    m_out += ':';
    // value() has just set the flag; without this reset a comma would follow the colon.
    m_needComma = false;
    return *this;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms, no
// surrogates, nothing past U+10FFFF); 0 when the byte there starts none.
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    // C0 and C1 could start only overlong forms, and 80 to BF only continue a sequence, so they
    // end in the return of 0.
    if (first >= 0xC2 && first <= 0xDF) length = 2;
    else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // From A0 on, the code point is at least U+0800 and really needs three bytes.
        if (first == 0xE0) low = 0xA0;
        // ED A0 would begin U+D800, the first surrogate.
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        // From 90 on, the code point is at least U+10000 and needs four bytes.
        if (first == 0xF0) low = 0x90;
        // F4 90 would already be U+110000.
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size test comes first, so byte(1) is read only when the whole sequence fits in the text.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

} // namespace

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    m_out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                m_out += buffer;
            } else if (c < 0x80) {
                m_out += static_cast<char>(c);
            } else if (const std::size_t length = utf8Length(text, i)) {
                m_out.append(text.substr(i, length));
                // The loop's own ++i steps over the last byte of the sequence.
                i += length - 1;
            } else {
                // A byte that is not UTF-8 (a file name, a key from outside): the line
                // stays valid JSON, the byte shows as the replacement character.
                m_out += "\\ufffd";
            }
        }
    }
    m_out += '"';
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::value(double number)
{
    separate();
    m_out += formatNumber(number);
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    m_out += flag ? "true" : "false";
    m_needComma = true;
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    m_out += "null";
    m_needComma = true;
    return *this;
}

void JsonWriter::clear()
{
    m_out.clear();
    m_needComma = false;
}

} // namespace eng
