// The runner's script reader: what it accepts, and the lines it refuses with a message
// that names the line and shows a bad word short and printable.
#include "engine/runner/Script.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::ScriptCommand;

TEST(ScriptTest, RefusesBadLinesNamingThemAndQuotingShort)
{
    struct Row {
        const char* name;
        std::string text;
        std::string error; // exactly
    };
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
        std::string error;
        EXPECT_FALSE(eng::parseScript(row.text, &error));
        EXPECT_EQ(error, row.error);
    }
}

// What the manual promises for the lines that are good.
TEST(ScriptTest, ReadsEachCommandWithItsLine)
{
    std::string error;
    const auto script =
        eng::parseScript("# a comment\n\ntap 1.5 -2\r\nwait 0.01 # short\nscreenshot out.png\nback\n", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 4u);
    EXPECT_EQ((*script)[0].op, ScriptCommand::Op::Tap);
    EXPECT_EQ((*script)[0].line, 3);
    EXPECT_EQ((*script)[0].x, 1.5f);
    EXPECT_EQ((*script)[0].y, -2.0f);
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

} // namespace
