// The option reader: strict sizes and whole numbers, values taken in order, and one
// refusal that names what is wrong.
#include "engine/core/Options.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::OptionReader;
using eng::WholeSize;

TEST(OptionsTest, ReadsOnlyStrictSizes)
{
    struct Case {
        const char* text;
        std::optional<WholeSize> expected;
    };
    const WholeSize low{160, 120}, high{16384, 16384};
    const Case cases[] = {
        {"1024x768", WholeSize{1024, 768}},
        {"1024X768", WholeSize{1024, 768}},
        {"160x120", WholeSize{160, 120}},
        {"16384x16384", WholeSize{16384, 16384}},
        {"1024x768junk", std::nullopt},
        {"1024x768 ", std::nullopt},
        {" 1024x768", std::nullopt},
        {"1024 x768", std::nullopt},
        {"+1024x768", std::nullopt},
        {"-1024x768", std::nullopt},
        {"1024x-768", std::nullopt},
        {"1024", std::nullopt},
        {"x768", std::nullopt},
        {"1024x", std::nullopt},
        {"1024x768x2", std::nullopt},
        {"159x120", std::nullopt},
        {"160x119", std::nullopt},
        {"16385x768", std::nullopt},
        {"1024x16385", std::nullopt},
        {"99999999999999999999x768", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<WholeSize> size = eng::readSize(c.text, low, high);
        ASSERT_EQ(size.has_value(), c.expected.has_value());
        if (size) {
            EXPECT_EQ(*size, *c.expected);
        }
    }
}

TEST(OptionsTest, ReadsOnlyWholeNumbersWithinBounds)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* text;
        std::uint64_t minimum, maximum;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"0", 0, 10, 0},
        {"10", 0, 10, 10},
        {"007", 0, 10, 7},
        {"11", 0, 10, std::nullopt},
        {"4", 5, 10, std::nullopt},
        {"18446744073709551615", 0, kMax, kMax},
        {"18446744073709551616", 0, kMax, std::nullopt},
        {"abc", 0, kMax, std::nullopt},
        {"12abc", 0, kMax, std::nullopt},
        {"-1", 0, kMax, std::nullopt},
        {"+1", 0, kMax, std::nullopt},
        {" 1", 0, kMax, std::nullopt},
        {"1.5", 0, kMax, std::nullopt},
        {"", 0, kMax, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eng::readWholeNumber(c.text, c.minimum, c.maximum), c.expected);
    }
}

// A small command line read the way every program reads its own.
struct Parsed {
    bool flag = false;
    std::string name;
    WholeSize size;
    std::uint64_t count = 0;
    std::string mode;
    std::string error;
};

Parsed parse(std::vector<std::string> args)
{
    Parsed p;
    OptionReader reader(std::move(args));
    while (reader.next()) {
        if (reader.is("--flag")) {
            p.flag = true;
        } else if (reader.is("--name")) {
            if (auto value = reader.text()) p.name = *value;
        } else if (reader.is("--size")) {
            if (auto size = reader.size({16, 16}, {100, 100}, "--size takes WxH")) p.size = *size;
        } else if (reader.is("--count")) {
            if (auto n = reader.number(1, 9, "--count takes 1 to 9")) p.count = *n;
        } else if (reader.is("--mode")) {
            if (auto mode = reader.choice({"fast", "slow"}, "--mode takes fast or slow")) p.mode = *mode;
        } else if (reader.is("--range")) {
            // Two values, each read whatever became of the first, as a careless program would.
            const auto low = reader.number(0, 9, "--range takes a low end 0 to 9");
            const auto high = reader.number(0, 9, "--range takes a high end 0 to 9");
            if (low && high) p.count = *high - *low;
        } else {
            reader.refuseUnknown();
        }
    }
    // A check of the whole line after the walk, not guarded by refused(), as the bridge's is.
    if (p.flag && p.name.empty()) reader.refuse("--flag goes with --name");
    p.error = reader.error();
    EXPECT_EQ(reader.refused(), !p.error.empty());
    return p;
}

TEST(OptionsTest, TakesFlagsAndValuesInOrder)
{
    const Parsed p = parse({"--name", "--flag", "--size", "20x30", "--flag", "--count", "3", "--mode", "slow"});
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.name, "--flag") << "a value is taken as it is, even one that looks like an option";
    EXPECT_EQ(p.size, (WholeSize{20, 30}));
    EXPECT_EQ(p.count, 3u);
    EXPECT_EQ(p.mode, "slow");
    EXPECT_EQ(parse({}).error, "");
}

TEST(OptionsTest, RefusesOnceWithTheFirstFault)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--name"}, "--name needs a value"},
        {{"--flag", "--count"}, "--count needs a value"},
        {{"--bogus", "x"}, "unknown option --bogus"},
        {{"--size", "20x30junk"}, "--size takes WxH"},
        {{"--count", "abc"}, "--count takes 1 to 9"},
        {{"--count", "0"}, "--count takes 1 to 9"},
        {{"--mode", "medium"}, "--mode takes fast or slow"},
        // The first refusal wins; the walk stops there.
        {{"--count", "x", "--bogus"}, "--count takes 1 to 9"},
        {{"--bogus", "--count", "x"}, "unknown option --bogus"},
        // A second refusal, inside one option or after the walk, never replaces the first.
        {{"--range", "x", "y"}, "--range takes a low end 0 to 9"},
        {{"--range", "x"}, "--range takes a low end 0 to 9"},
        {{"--flag", "--count", "x"}, "--count takes 1 to 9"},
        {{"--flag", "--range"}, "--range needs a value"},
        {{"--flag"}, "--flag goes with --name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(parse(c.args).error, c.error);
    }
    const Parsed stopped = parse({"--mode", "x", "--flag"});
    EXPECT_FALSE(stopped.flag) << "nothing is read after a refusal";
}

} // namespace
