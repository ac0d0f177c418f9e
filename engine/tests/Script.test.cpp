// The runner's script reader: what it accepts, and the lines it refuses with a message
// that names the line and shows a bad word short and printable.
#include "engine/runner/Script.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using eng::ScriptCommand;

// Each row goes through parseScript on its own and its message is compared whole, so a change of
// wording, line number or quoted length in the reader has to be made here too.
TEST(ScriptTest, RefusesBadLinesNamingThemAndQuotingShort)
{
    // The text is a std::string and not a char pointer because some rows hold a NUL byte, where a
    // C string would end.
    struct Row {
        const char* name;
        std::string text;
        std::string error; // exactly
    };
    // The explicit lengths carry the text past its NUL: "wait 2\0e5\n" is 10 bytes, and without
    // the 10 the reader would be given a good "wait 2". A NUL is refused even behind a '#', and
    // lines count from 1, so the one in the second line of the screenshot row is reported there. A
    // quoted word is cut to 32 characters plus "...", as the 5000 letters q show, and each
    // unprintable byte becomes one '?'.
    const Row rows[] = {
        {"NUL inside a number", std::string("wait 2\0e5\n", 10), "line 1: a NUL byte in the line"},
        {"NUL inside a path", std::string("dump\nscreenshot a\0b.png\n", 23), "line 2: a NUL byte in the line"},
        {"NUL in a comment", std::string("dump # \0\n", 9), "line 1: a NUL byte in the line"},
        {"extra argument", "tap 1 2 3\n", "line 1: 'tap' takes 2 argument(s)"},
        {"extra argument of a bare command", "state now\n", "line 1: 'state' takes 0 argument(s)"},
        {"back takes nothing", "back 1\n", "line 1: 'back' takes 0 argument(s)"},
        {"long unknown word", std::string(5000, 'q') + "\n",
         "line 1: unknown command '" + std::string(32, 'q') + "...'"},
        {"long bad number", "wait " + std::string(100, '7') + "x\n",
         "line 1: '" + std::string(32, '7') + "...' is not a number"},
        {"pinch without its scale", "pinch 100 200\n", "line 1: 'pinch' takes 3 argument(s)"},
        {"pinch to nothing", "pinch 100 200 0\n", "line 1: pinch takes a scale from 0.01 to 100"},
        {"pinch past the range", "pinch 100 200 1e9\n", "line 1: pinch takes a scale from 0.01 to 100"},
        {"pan too far", "pan 2000000 0\n", "line 1: coordinates must lie within +-1000000"},
        {"control bytes shown as ?", "\x01\x7f\xff\n", "line 1: unknown command '" + std::string(3, '?') + "'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh string for each row keeps the message of an earlier row from passing for this
        // one.
        std::string error;
        EXPECT_FALSE(eng::parseScript(row.text, &error));
        EXPECT_EQ(error, row.error);
    }
}

// What the manual promises for the lines that are good.
TEST(ScriptTest, ReadsEachCommandWithItsLine)
{
    // The command lines are 3 to 6 of this text: the comment and the blank line give no command
    // but are counted. The tap line ends in "\r\n", so its last number also checks that the
    // carriage return is dropped, and the wait line has a comment after its argument.
    std::string error;
    const auto script =
        eng::parseScript("# a comment\n\ntap 1.5 -2\r\nwait 0.01 # short\nscreenshot out.png\nback\n", &error);
    // An assertion and not an expectation, since the lines below read through the optional and
    // index four commands.
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 4u);
    EXPECT_EQ((*script)[0].op, ScriptCommand::Op::Tap);
    EXPECT_EQ((*script)[0].line, 3);
    EXPECT_EQ((*script)[0].x, 1.5f);
    EXPECT_EQ((*script)[0].y, -2.0f);
    // Compared with the double 0.01, so the seconds must not pass through a float, whose nearest
    // value to 0.01 is a different number.
    EXPECT_EQ((*script)[1].seconds, 0.01);
    EXPECT_EQ((*script)[2].path, "out.png");
    EXPECT_EQ((*script)[2].line, 5);
    EXPECT_EQ((*script)[3].op, ScriptCommand::Op::Back);

    const auto gestures = eng::parseScript("pinch 300 400 2.5\npan -40 12\n", &error);
    ASSERT_TRUE(gestures) << error;
    ASSERT_EQ(gestures->size(), 2u);
    EXPECT_EQ((*gestures)[0].op, ScriptCommand::Op::Pinch);
    EXPECT_EQ((*gestures)[0].x, 300.0f);
    EXPECT_EQ((*gestures)[0].y, 400.0f);
    EXPECT_EQ((*gestures)[0].scale, 2.5f);
    EXPECT_EQ((*gestures)[1].op, ScriptCommand::Op::Pan);
    EXPECT_EQ((*gestures)[1].x, -40.0f);
    EXPECT_EQ((*gestures)[1].y, 12.0f);
}

// Every library the runner is built with must read a number the same way, so the
// reader takes only spellings whose value none of them can read differently: a tiny
// number is the nearest double (a subnormal, or zero), never out of range.
TEST(ScriptTest, ReadsEachNumberSpellingToOneValueOrRefusesIt)
{
    // The smallest positive double, 2 to the power -1074, which is about 4.94e-324.
    constexpr double kTiniest = std::numeric_limits<double>::denorm_min();
    struct Row {
        const char* line;
        std::optional<double> value; // the command's field; none: refused with `error`
        const char* error = "";
    };
    // Bounds are held against the number before it is narrowed to a float field: 1000000.0000001
    // would round to 1000000 as a float, yet it is refused, while 0.01 is accepted although 0.01f
    // lies slightly below it. Half of the tiniest double, 0x1p-1075, is a tie and rounds to the
    // even neighbour, zero. Hex digits take part as digits, so 0X.8P1 is 0.5 times 2, and in
    // 0x1e5p the e is a digit and the p lacks its exponent.
    const Row rows[] = {
        // Subnormals and underflow: tiny numbers well within every bound.
        {"wait 4.9e-324", kTiniest},
        {"wait 2.225073858507201e-308", std::numeric_limits<double>::min() - kTiniest},
        {"wait 2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"wait 1e-400", 0.0},
        {"wait 0x1p-1074", kTiniest},
        {"wait 0x1p-1075", 0.0},
        {"tap 4.9e-324 384", 0.0},
        {"pinch 1 1 4.9e-324", std::nullopt, "line 1: pinch takes a scale from 0.01 to 100"},
        {"frames 4.9e-324", std::nullopt, "line 1: frames takes a whole number from 0 to 5184000"},
        // Signed zeros.
        {"tap -0 0", -0.0},
        {"wait -0", -0.0},
        {"frames -0", 0.0},
        {"pinch 1 1 -0", std::nullopt, "line 1: pinch takes a scale from 0.01 to 100"},
        // The ends of each field, and just past them.
        {"tap -1000000 0", -1e6},
        {"tap 1E+6 0", 1e6},
        {"tap 1000000.0000001 0", std::nullopt, "line 1: coordinates must lie within +-1000000"},
        {"pan 0 -1000000.0000001", std::nullopt, "line 1: coordinates must lie within +-1000000"},
        {"wait 86400", 86400.0},
        {"wait 86400.000001", std::nullopt, "line 1: wait takes 0 to 86400 seconds"},
        {"wait -1e-300", std::nullopt, "line 1: wait takes 0 to 86400 seconds"},
        {"frames 5184000", 5184000.0},
        {"frames 5184001", std::nullopt, "line 1: frames takes a whole number from 0 to 5184000"},
        {"frames 2.5", std::nullopt, "line 1: frames takes a whole number from 0 to 5184000"},
        {"pinch 1 1 0.01", static_cast<double>(0.01f)},
        {"pinch 1 1 100", 100.0},
        {"pinch 1 1 0.00999", std::nullopt, "line 1: pinch takes a scale from 0.01 to 100"},
        {"pinch 1 1 100.0001", std::nullopt, "line 1: pinch takes a scale from 0.01 to 100"},
        // Too large for a double, and the spellings of infinity and not-a-number.
        {"wait 1e400", std::nullopt, "line 1: '1e400' is not a number"},
        {"tap -1e400 0", std::nullopt, "line 1: '-1e400' is not a number"},
        {"wait inf", std::nullopt, "line 1: 'inf' is not a number"},
        {"wait Infinity", std::nullopt, "line 1: 'Infinity' is not a number"},
        {"tap -INF 0", std::nullopt, "line 1: '-INF' is not a number"},
        {"wait nan", std::nullopt, "line 1: 'nan' is not a number"},
        {"wait NaN(1)", std::nullopt, "line 1: 'NaN(1)' is not a number"},
        // Signs, points and exponents.
        {"wait +5", 5.0},
        {"wait .5", 0.5},
        {"wait 5.", 5.0},
        {"wait 25e-1", 2.5},
        {"wait 0.0025E+3", 2.5},
        {"wait 1e-99999999999", 0.0},
        {"wait +-5", std::nullopt, "line 1: '+-5' is not a number"},
        {"wait .", std::nullopt, "line 1: '.' is not a number"},
        {"wait e5", std::nullopt, "line 1: 'e5' is not a number"},
        {"wait 1e", std::nullopt, "line 1: '1e' is not a number"},
        {"wait 1e+", std::nullopt, "line 1: '1e+' is not a number"},
        {"wait 1.5.2", std::nullopt, "line 1: '1.5.2' is not a number"},
        {"wait 1,5", std::nullopt, "line 1: '1,5' is not a number"},
        {"wait \v5", std::nullopt, "line 1: '?5' is not a number"},
        {"wait 5\f", std::nullopt, "line 1: '5?' is not a number"},
        // Hex floats, read exactly.
        {"wait 0x10", 16.0},
        {"tap -0X.8P1 0", -1.0},
        {"wait 0x1.8p1", 3.0},
        {"wait 0x", std::nullopt, "line 1: '0x' is not a number"},
        {"wait 0x.p1", std::nullopt, "line 1: '0x.p1' is not a number"},
        {"wait 0x1p", std::nullopt, "line 1: '0x1p' is not a number"},
        {"wait 0x1e5p", std::nullopt, "line 1: '0x1e5p' is not a number"},
        {"wait 0x1g", std::nullopt, "line 1: '0x1g' is not a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::string error;
        // The row's text has no line end, so this also covers a last line that stops without one.
        const auto script = eng::parseScript(row.line, &error);
        // For a refused row both halves count: no script comes back, and the message is the exact
        // one.
        if (!row.value) {
            EXPECT_FALSE(script);
            EXPECT_EQ(error, row.error);
            continue;
        }
        // A row that fails to parse is recorded and skipped, not asserted, so that the rows after
        // it still run and front() is not called on an empty script.
        if (!script || script->size() != 1) {
            ADD_FAILURE() << "not read as one command: " << error;
            continue;
        }
        const ScriptCommand& c = script->front();
        // Picks the field that holds the number under test: wait, frames and pinch have their own,
        // and the rest compare x. That is why the accepted tap rows carry their interesting number
        // first. A float widens to double exactly, so the cast adds no error: the pinch row for
        // 0.01 expects 0.01f widened the same way.
        const double read = c.op == ScriptCommand::Op::Wait     ? c.seconds
                            : c.op == ScriptCommand::Op::Frames ? static_cast<double>(c.frames)
                            : c.op == ScriptCommand::Op::Pinch  ? static_cast<double>(c.scale)
                                                                : static_cast<double>(c.x);
        EXPECT_EQ(read, *row.value);
        // Needed beside the comparison above because -0.0 == 0.0 holds. "tap -0 0" must give a
        // negative zero, while "frames -0" is expected as plain 0.
        EXPECT_EQ(std::signbit(read), std::signbit(*row.value)) << "the sign of a zero is kept";
    }
}

} // namespace
