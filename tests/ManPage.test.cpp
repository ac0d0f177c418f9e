// The manual page lists every option that --help prints, and no option that --help
// has dropped; a branch that adds an option to one must add it to the other.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "TestFiles.hpp"

namespace {

std::set<std::string> longOptions(const std::string& text)
{
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z0-9-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

// The page as it reads: roff's escaped hyphens plain, font changes dropped.
std::string manPageText()
{
    const std::string raw = test::slurp(std::string(VELTRANE_SOURCE_DIR) + "/packaging/veltrane.6.in");
    std::string text = std::regex_replace(raw, std::regex(R"(\\f[BIRP])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

std::string helpText()
{
    std::string out;
    if (FILE* pipe = ::popen((std::string("'") + VELTRANE_BINARY + "' --help").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0);
    }
    return out;
}

TEST(ManPage, ListsTheOptionsOfHelpAndNoOthers)
{
    const std::set<std::string> help = longOptions(helpText());
    const std::set<std::string> page = longOptions(manPageText());
    ASSERT_GE(help.size(), 10u) << "--help printed too few options to compare";
    for (const std::string& option : help) EXPECT_TRUE(page.count(option)) << option << " is missing from the manual page";
    for (const std::string& option : page) EXPECT_TRUE(help.count(option)) << option << " is in the manual page but not in --help";
}

} // namespace
