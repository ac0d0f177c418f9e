#pragma once
// Untrusted text as an error message shows it: printable, quoted, and cut short so
// that a long or binary word cannot flood the message.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

inline std::string quotedForMessage(std::string_view text, std::size_t maxShown)
{
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < maxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > maxShown) out += "...";
    return out + "'";
}

} // namespace eng
