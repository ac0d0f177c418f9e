// The binary's options: a bad one is refused before anything starts, with one line on
// standard error and exit status 2, whichever mode it belongs to.
#include <string>
#include <vector>

#include "HeadlessBinary.hpp"
#include "TestFiles.hpp"

namespace {

TEST(CommandLine, RefusesABadOptionWithOneLineAndStatusTwo)
{
    test::TempDir dir;
    const std::string script = dir.file("script.txt");
    { std::ofstream(script) << "wait 0.1\n"; }
    const std::string headless = " --headless --script '" + script + "' --settings '" + dir.file("s.txt") + "'";
    struct Case {
        std::string arguments;
        std::string fault; // what the line must name
    };
    const Case cases[] = {
        {" --frames abc", "--frames takes a whole number"},
        {" --frames -1", "--frames takes a whole number"},
        {" --frames 12abc", "--frames takes a whole number"},
        {" --window 1024x768junk", "--window takes WxH"},
        {" --window 100x100", "--window takes WxH"},
        {" --window", "--window needs a value"},
        {" --renderer fast", "--renderer takes software or accelerated"},
        {" --shiny", "unknown option --shiny"},
        {headless + " --size 1024x768junk", "--size takes WxH"},
        {headless + " --seed -3", "--seed takes a whole number"},
        {headless + " --fullscreen", "unknown option --fullscreen"},
        {" --headless", "--headless needs --script FILE"},
        {" --bridge web", "--bridge takes none or jvm"},
        // The clauses both modes take, refused alike in each.
        {" --settings ''", "--settings takes a file name, not an empty one"},
        {headless + " --settings ''", "--settings takes a file name, not an empty one"},
        {" --assets", "--assets needs a value"},
        {headless + " --scene", "--scene needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A bound on the run, should an option be taken and the game start after all.
        const test::Outcome run = test::runBinary(dir, c.arguments, "timeout 20");
        EXPECT_EQ(run.status, 2);
        const std::vector<std::string> lines = test::linesOf(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind("veltrane: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
        EXPECT_EQ(run.out, "") << "nothing ran";
    }
}

} // namespace
