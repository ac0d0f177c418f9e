/*
 * Builds JSON text piece by piece in one string. A single flag, m_needComma, records whether the
 * next element must be preceded by a comma; closing brackets and values set it, opening brackets
 * and keys leave it off. Nesting is not checked, so callers must pair begin and end themselves.
 */
#include "engine/Json.hpp"

#include <cmath>
#include <cstdio>

namespace eng {

std::string formatNumber(double number)
{
    // JSON has no infinity or NaN.
    if (!std::isfinite(number)) return "null";
    // Four decimals are kept: 0.12345678 becomes 0.1235, and 2.5 is printed as "2.5000" and
    // trimmed to "2.5".
    const double rounded = std::round(number * 10000.0) / 10000.0;
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
        char buffer[32];
        // Minus zero compares equal to 0 and is replaced, so -0.00001 prints as "0" and not "-0".
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded == 0 ? 0.0 : rounded);
        return buffer;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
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
    // A key is written like a string value, with the same comma and escapes; the flag is then
    // cleared so that its value follows the colon directly.
    value(name);
    m_out += ':';
    m_needComma = false;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    m_out += '"';
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters; they
    // pass unchanged.
    for (unsigned char c : text) {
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
            } else {
                m_out += static_cast<char>(c);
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
