// The start-up's bridge options: taken out of the arguments, the rest left in order
// for the runner's and the desktop's own parsers; a bad choice is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/jni/BridgeChoice.hpp"

namespace {

using Args = std::vector<std::string>;

// Each row gives an argument list, the choice expected from it and what must be left over.
// takeBridgeOptions edits the list it is given, so the test compares both the options and the
// remaining arguments.
TEST(BridgeChoice, TakesItsOptionsAndLeavesTheRestInOrder)
{
    struct Case {
        Args args;
        std::string side, classPath;
        Args rest;
    };
    // With no option the side is "none" and the class path empty. The two options may come in
    // either order, and a repeated one overrides the earlier: jvm then none ends as none.
    const Case cases[] = {
        {{"--headless", "--script", "s"}, "none", "", {"--headless", "--script", "s"}},
        {{"--bridge", "jvm"}, "jvm", "", {}},
        {{"--headless", "--bridge", "jvm", "--class-path", "a.jar:b", "--script", "s"}, "jvm", "a.jar:b",
         {"--headless", "--script", "s"}},
        {{"--class-path", "x", "--window", "800x600", "--bridge", "jvm"}, "jvm", "x", {"--window", "800x600"}},
        {{"--bridge", "jvm", "--bridge", "none"}, "none", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // A copy, so that the row stays whole for the next run and the trace.
        Args args = c.args;
        platform::BridgeOptions options;
        std::string error;
        ASSERT_TRUE(platform::takeBridgeOptions(args, &options, &error)) << error;
        EXPECT_EQ(options.side, c.side);
        EXPECT_EQ(options.classPath, c.classPath);
        EXPECT_EQ(args, c.rest);
    }
}

// A refusal must return false with the exact message and leave the arguments as they came, even
// when a valid "--bridge jvm" precedes the option that lacks its value.
TEST(BridgeChoice, RefusesABadChoice)
{
    struct Case {
        Args args;
        const char* error;
    };
    const Case cases[] = {
        {{"--headless", "--bridge"}, "--bridge needs a value"},
        {{"--bridge", "web"}, "--bridge takes none or jvm"},
        {{"--class-path", "x.jar"}, "--class-path goes with --bridge jvm"},
        {{"--bridge", "jvm", "--class-path"}, "--class-path needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Args args = c.args;
        platform::BridgeOptions options;
        std::string error;
        EXPECT_FALSE(platform::takeBridgeOptions(args, &options, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(args, c.args) << "the arguments changed";
    }
}

} // namespace
