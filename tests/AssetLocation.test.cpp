// The binary finds its asset pack from its own location: in an installed tree (also
// once the tree is moved) and in the build folder, never from a path fixed at build
// time, and passes over a folder that does not hold the pack.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "app/AssetLocation.hpp"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(AssetLocation, FindsThePackBesideTheBinaryOrNothing)
{
    struct Row {
        const char* name;
        std::vector<const char*> files; // made under the temp root
        const char* executable;         // relative to the root
        const char* expected;           // relative to the root; "" for none
    };
    const Row rows[] = {
        {"installed tree", {"games/veltrane", "share/games/veltrane/COASBL_.TTF"}, "games/veltrane", "share/games/veltrane"},
        {"build folder", {"veltrane", "assets/COASBL_.TTF"}, "veltrane", "assets"},
        {"installed tree wins over a stray build pack",
         {"games/veltrane", "games/assets/COASBL_.TTF", "share/games/veltrane/COASBL_.TTF"}, "games/veltrane",
         "share/games/veltrane"},
        {"a folder without the pack's font is passed over",
         {"games/veltrane", "share/games/veltrane/main_screen_Bg.png", "games/assets/COASBL_.TTF"}, "games/veltrane",
         "games/assets"},
        {"no pack at all", {"games/veltrane", "share/games/other/COASBL_.TTF"}, "games/veltrane", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const fs::path root = dir.path();
        for (const char* file : row.files) touch(root / file);
        const std::string found = game::assetsBesideExecutable((root / row.executable).string());
        EXPECT_EQ(found, *row.expected ? (root / row.expected).string() : std::string());
    }
    EXPECT_EQ(game::assetsBesideExecutable(""), "");
}

TEST(AssetLocation, RunningExecutableIsThisTestProgram)
{
    const std::string self = game::runningExecutable();
    EXPECT_EQ(fs::path(self).filename(), "game_tests");
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

// The real binary copied into a tree of its own plays with that tree's pack and no
// --assets; with the pack taken away it reports the missing files instead.
TEST(AssetLocation, CopiedBinaryUsesThePackOfItsOwnTree)
{
    test::TempDir dir;
    const fs::path root = fs::path(dir.path()) / "moved prefix";
    fs::create_directories(root / "games");
    fs::create_directories(root / "share/games");
    fs::copy_file(VELTRANE_BINARY, root / "games/veltrane");
    fs::permissions(root / "games/veltrane", fs::perms::owner_all);
    fs::create_directory_symlink(VELTRANE_TEST_ASSETS, root / "share/games/veltrane");
    std::ofstream(dir.file("script.txt")) << "state\n";

    const auto run = [&] {
        const std::string command = "cd '" + dir.path() + "' && '" + (root / "games/veltrane").string() +
                                    "' --headless --script script.txt --settings settings.txt";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
            EXPECT_EQ(::pclose(pipe), 0);
        }
        return out;
    };
    const std::string withPack = run();
    EXPECT_NE(withPack.find("\"class\":\"MainScreen\""), std::string::npos) << withPack;
    EXPECT_EQ(withPack.find("[assets]"), std::string::npos) << withPack;

    fs::remove(root / "share/games/veltrane");
    const std::string withoutPack = run();
    EXPECT_NE(withoutPack.find("[assets] picture missing"), std::string::npos) << withoutPack;
}

} // namespace
