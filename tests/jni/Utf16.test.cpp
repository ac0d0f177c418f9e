// UTF-8 to UTF-16 and back: every script and plane survives, malformed input becomes
// U+FFFD as the Unicode standard recommends, and nothing reads past the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/jni/Utf16.hpp"

namespace {

using platform::jni::utf16ToUtf8;
using platform::jni::utf8ToUtf16;

// One row of text in both encodings. The test converts it each way, so a fault in one direction
// can't hide behind the same fault in the other.
struct WellFormed {
    const char* name;
    std::string utf8;
    std::u16string utf16; // written by the compiler, not by us
};

TEST(Utf16, WellFormedTextRoundTripsInEveryScriptAndPlane)
{
    // The NUL row gives its length, 3, because a string built from a bare literal would stop at
    // the NUL and hold just "a".
    const WellFormed cases[] = {
        {"empty", "", u""},
        {"ASCII with a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"Latin and Greek (2 bytes)", "Café Ελληνικά", u"Café Ελληνικά"},
        {"Cyrillic and Arabic", "Русский العربية", u"Русский العربية"},
        {"CJK and Devanagari (3 bytes)", "中文 日本語 हिन्दी", u"中文 日本語 हिन्दी"},
        {"edges of the basic plane", "\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\uFFFF",
         u"\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\uFFFF"},
        {"emoji and the last code point (4 bytes)", "🔍🕵️‍♂️ \U00010000\U0010FFFF",
         u"🔍🕵️‍♂️ \U00010000\U0010FFFF"},
    };
    for (const WellFormed& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

// Checked in one direction only, since a replacement character no longer tells which bytes it
// stood for.
TEST(Utf16, MalformedUtf8BecomesOneReplacementPerMaximalPart)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // A maximal part is the longest run that could still begin a valid sequence. E4 B8 can, so it
    // gives one U+FFFD and the z survives. E0 can't be followed by 80, so E0 80 AF gives three.
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"lead bytes that never start a sequence", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"an encoded surrogate (CESU-8 / modified UTF-8)", "\xED\xA0\xBD\xED\xB4\x8D",
         u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated in the middle", "\xE4\xB8z", u"\uFFFDz"},
        {"truncated at the end", "ok\xF0\x9F\x94", u"ok\uFFFD"},
        {"a broken sequence, then a good one", "\xE2\x82\xF0\x9F\x94\x8D", u"\uFFFD🔍"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, LoneSurrogatesBecomeReplacements)
{
    const std::u16string loneHigh = {u'a', 0xD83D, u'b'};
    const std::u16string loneLow = {0xDD0D};
    // D83D DD0D in this order would be the pair for U+1F50D. Reversed, neither half finds its
    // partner, so two replacements are due.
    const std::u16string swapped = {0xDD0D, 0xD83D};
    EXPECT_EQ(utf16ToUtf8(loneHigh), "a\uFFFDb");
    EXPECT_EQ(utf16ToUtf8(loneLow), "\uFFFD");
    EXPECT_EQ(utf16ToUtf8(swapped), "\uFFFD\uFFFD");
}

} // namespace
