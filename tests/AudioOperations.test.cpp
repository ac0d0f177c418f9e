// The audio operations are numbered once on each side of the browser's sound: the
// engine's enum and the page library's table of named numbers must agree name for
// name, or a call would play the wrong thing in the browser only.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <string>

#include "TestFiles.hpp"
#include "engine/backend/Audio.hpp"

namespace {

// MusicPlay -> music_play.
std::string snakeCase(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            if (!out.empty()) out += '_';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

TEST(AudioOperations, ThePageLibraryNumbersThemAsTheEngineDoes)
{
    const std::string library = test::slurp(std::string(VELTRANE_SOURCE_DIR) + "/engine/src/web/library_audio.js");
    const std::size_t start = library.find("$VTA_OP: {");
    ASSERT_NE(start, std::string::npos) << "no table of operations in library_audio.js";
    const std::size_t end = library.find('}', start);
    const std::string table = library.substr(start, end - start);
    std::map<int, std::string> numbered;
    const std::regex entry(R"(([A-Za-z]+): (\d+),)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it) {
        const int number = std::stoi((*it)[2]);
        EXPECT_TRUE(numbered.emplace(number, snakeCase((*it)[1])).second) << "number " << number << " twice";
    }
    const int count = static_cast<int>(eng::AudioOp::EffectsVolume) + 1;
    EXPECT_EQ(numbered.size(), static_cast<std::size_t>(count));
    for (int op = 0; op < count; ++op) {
        EXPECT_EQ(numbered[op], eng::nameOf(static_cast<eng::AudioOp>(op))) << "operation " << op;
        // And the runner's names read back to the same operation.
        EXPECT_EQ(eng::audioOpNamed(eng::nameOf(static_cast<eng::AudioOp>(op))), static_cast<eng::AudioOp>(op));
    }
    EXPECT_FALSE(eng::audioOpNamed("music_paly"));
}

} // namespace
