#pragma once
// A small streaming JSON writer with a fixed number format, so that the same run
// prints the same bytes: integral values print as integers, others with up to four
// decimals and no trailing zeros.
#include <string>
#include <string_view>

namespace eng {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(double number);
    JsonWriter& value(int number) { return value(static_cast<double>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();

    template <class T>
    JsonWriter& field(std::string_view name, T v)
    {
        key(name);
        return value(v);
    }

    const std::string& str() const { return m_out; }
    void clear();

private:
    void separate();

    std::string m_out;
    bool m_needComma = false;
};

std::string formatNumber(double number);

} // namespace eng
