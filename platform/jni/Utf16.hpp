#pragma once
// UTF-8 to UTF-16 and back, for strings crossing into Java. JNI's own UTF-8 functions
// take "modified UTF-8", which has no four-byte form: characters outside the basic
// plane (emoji) would not survive them, so the bridge builds Java strings from UTF-16.
#include <string>
#include <string_view>

namespace platform::jni {

// Malformed input (a stray continuation byte, a truncated or overlong sequence, an
// encoded surrogate, a value past U+10FFFF) becomes U+FFFD, one for each maximal
// ill-formed part, as the Unicode standard recommends; everything else is kept.
std::u16string utf8ToUtf16(std::string_view utf8);

// A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace platform::jni
