// Assertions stay in every build and go to a replaceable handler; the code after a
// failed check never runs.
#include "engine/core/Assert.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Holds its own copies of the failure's texts, so a test can read them after the handler has
// thrown.
struct Caught {
    std::string condition, message, file;
    int line = 0;
};

Caught g_caught;
int g_calls = 0;

[[noreturn]] void throwingHandler(const eng::AssertFailure& failure)
{
    ++g_calls;
    g_caught = {std::string(failure.condition), std::string(failure.message), std::string(failure.file), failure.line};
    // The exception leaves checkedIndex() before its return and lets the test go on in the same
    // process.
    throw std::logic_error("assertion");
}

void returningHandler(const eng::AssertFailure&) { ++g_calls; }

int g_checkLine = 0;

int checkedIndex(int i)
{
    // The + 1 stands for the line of the ENG_ASSERT, which must stay directly below; a line put
    // between them breaks the check of g_caught.line.
    g_checkLine = __LINE__ + 1;
    ENG_ASSERT(i >= 0 && i < 3, "index in range");
    return i;
}

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = 0; }
    // Puts the default handler back, so one test's handler doesn't reach the next.
    void TearDown() override { eng::setAssertHandler(nullptr); }
};

TEST_F(AssertTest, CallsTheReplacedHandlerWithWhatFailed)
{
    eng::setAssertHandler(&throwingHandler);
    EXPECT_EQ(checkedIndex(2), 2);
    EXPECT_EQ(g_calls, 0) << "a check that holds calls nothing";
    EXPECT_THROW(checkedIndex(3), std::logic_error);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_caught.condition, "i >= 0 && i < 3");
    EXPECT_EQ(g_caught.message, "index in range");
    EXPECT_NE(g_caught.file.find("Assert.test.cpp"), std::string::npos) << g_caught.file;
    EXPECT_EQ(g_caught.line, g_checkLine);
}

TEST_F(AssertTest, SetHandlerReturnsTheOneItReplaces)
{
    const eng::AssertHandler original = eng::setAssertHandler(&throwingHandler);
    EXPECT_NE(original, nullptr);
    // The first nullptr returns the throwing handler it replaces; the second returns the default,
    // which shows that it was back in place.
    EXPECT_EQ(eng::setAssertHandler(nullptr), &throwingHandler);
    EXPECT_EQ(eng::setAssertHandler(nullptr), original) << "nullptr restores the default";
}

TEST_F(AssertTest, TheDefaultHandlerPrintsAndAborts)
{
    EXPECT_DEATH(checkedIndex(-1), R"(\[assert\] .*Assert\.test\.cpp:[0-9]+: i >= 0 && i < 3 \(index in range\))");
}

TEST_F(AssertTest, AHandlerThatReturnsStillStopsTheProgram)
{
    // The handler is set inside the statement, so it is replaced only in the death test's child
    // process, which must die although the handler returns.
    EXPECT_DEATH(
        {
            eng::setAssertHandler(&returningHandler);
            checkedIndex(7);
        },
        "");
}

} // namespace
