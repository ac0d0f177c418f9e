// Damaged and hostile files: settings files that are cut short, empty, binary, huge,
// of the wrong types, with duplicate or unknown keys or values out of range; and
// pictures, sounds, particle descriptions and the font missing, empty or damaged.
// Each: the game starts and plays on, says what is wrong once, and a damaged
// settings file is set aside with its bytes, never overwritten.
#include <climits>
#include <sys/stat.h>
#include <filesystem>

#include "LevelPlay.hpp"
#include "screens/Level_Screen.hpp"

namespace {

namespace fs = std::filesystem;

using test::slurp;
using test::writeFile;

std::vector<std::string> diagsWith(const test::Game& game, const std::string& fragment)
{
    return game.linesWith({"\"kind\":\"diag\"", fragment});
}

void tapName(test::Game& game, const std::string& name) { test::tapNode(game, game.node(name)); }

void toCaseSelection(test::Game& game)
{
    game.wait(3);
    ASSERT_EQ(game.runningClass(), "MainScreen");
    tapName(game, "Touch_area_sp.2");
}

// From the case selection into case 1 with the police, the case solved, on to its screen.
void solveCaseOne(test::Game& game)
{
    ASSERT_EQ(game.runningClass(), "Level_Screen");
    tapName(game, "Touch_area_sp.1");
    game.wait(1.2);
    ASSERT_EQ(game.runningClass(), "Select_File");
    tapName(game, "Cops_sp");
    game.wait(1.2);
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr) << game.runningClass();
    tapName(game, "Hint_item");
    tapName(game, "Pause_item");
    game.wait(0.5);
    tapName(game, "Pause_Resume_item");
    ASSERT_NO_FATAL_FAILURE(test::solve(game, *level));
    game.wait(7.5);
    ASSERT_EQ(game.runningClass(), "Level_Complite_Screen");
}

void playCaseOne(test::Game& game)
{
    ASSERT_NO_FATAL_FAILURE(toCaseSelection(game));
    ASSERT_NO_FATAL_FAILURE(solveCaseOne(game));
}

// ---- Settings files the store cannot read: set aside, the game starts afresh

struct DamagedSettings {
    const char* name;
    std::string bytes;
    const char* problem; // in the diag line
};

void PrintTo(const DamagedSettings& c, std::ostream* out) { *out << c.name; }

std::string binaryBytes()
{
    std::string bytes;
    for (int i = 0; i < 512; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xff);
    return bytes;
}

std::string hugeFile()
{
    std::string text = "veltrane-settings 1\nint GET_LEVEL_NO 3\nbool isRunMoreThanOnce true\n";
    for (int i = 0; text.size() <= eng::SettingsStore::kMaxFileSize; ++i) {
        text += "int filler_" + std::to_string(i) + " 0\n";
    }
    return text + "end\n";
}

const std::string kGood = "veltrane-settings 1\nint GET_LEVEL_NO 3\nbool isRunMoreThanOnce true\nend\n";

class DamagedSettingsFile : public testing::TestWithParam<DamagedSettings> {};

TEST_P(DamagedSettingsFile, IsSetAsideWithItsBytesAndTheGameStartsAsOnAFirstRun)
{
    const DamagedSettings& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, c.bytes);
    test::Game game({.settingsPath = path});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.runningClass(), "MainScreen");

    const std::vector<std::string> diags = diagsWith(game, "damaged settings file");
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_NE(diags[0].find(c.problem), std::string::npos) << diags[0];
    EXPECT_NE(diags[0].find(path + ".damaged"), std::string::npos) << diags[0];
    EXPECT_EQ(slurp(path + ".damaged"), c.bytes);

    // A first run: seeded afresh, and the new file reads back cleanly.
    EXPECT_EQ(Get_Level_No, 1);
    EXPECT_EQ(game.logTexts()[0], "GET_LEVEL_NO===1");
    eng::SettingsStore reread(path);
    EXPECT_EQ(reread.entries(), game.engine().settings().entries());
    EXPECT_FALSE(fs::exists(path + ".damaged.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSettingsFile,
    testing::Values(
        DamagedSettings{"Empty", "", "does not end with a complete line"},
        DamagedSettings{"CutInALine", kGood.substr(0, 45), "does not end with a complete line"},
        DamagedSettings{"CutAtALine", kGood.substr(0, kGood.size() - 4), "(file cut short?)"},
        DamagedSettings{"Binary", binaryBytes(), "NUL"},
        DamagedSettings{"Huge", hugeFile(), "larger than"},
        DamagedSettings{"UnknownType", "veltrane-settings 1\nfloat GET_LEVEL_NO 3\nend\n", "line 2: unknown type"},
        DamagedSettings{"IntNotANumber", "veltrane-settings 1\nint GET_LEVEL_NO three\nend\n", "line 2: bad int value"},
        DamagedSettings{"IntPastTheLimit", "veltrane-settings 1\nint GET_LEVEL_NO 2147483648\nend\n",
                        "line 2: bad int"},
        DamagedSettings{"BoolAsNumber", "veltrane-settings 1\nbool isRunMoreThanOnce 1\nend\n",
                        "line 2: bad bool value"},
        DamagedSettings{"DuplicateKey", "veltrane-settings 1\nint GET_LEVEL_NO 3\nint GET_LEVEL_NO 5\nend\n",
                        "line 3: duplicate key"},
        DamagedSettings{"WindowsLineEnds", "veltrane-settings 1\r\nint GET_LEVEL_NO 3\r\nend\r\n",
                        "line 1: not a settings file"},
        DamagedSettings{"LaterVersion", "veltrane-settings 2\nint GET_LEVEL_NO 3\nend\n",
                        "line 1: not a settings file"},
        DamagedSettings{"BlankLine", "veltrane-settings 1\n\nint GET_LEVEL_NO 3\nend\n", "line 2: expected"},
        DamagedSettings{"TextAfterEnd", kGood + "int GET_LEVEL_NO 4\n", "line 5: text after"}),
    [](const testing::TestParamInfo<DamagedSettings>& info) { return std::string(info.param.name); });

// A second damaged file does not replace the first copy.
TEST(DamagedSettingsFile, AnEarlierCopyIsKeptAndTheNextNameTaken)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path + ".damaged", "the first damaged file\n");
    writeFile(path, "garbage\n");
    test::Game game({.settingsPath = path});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(slurp(path + ".damaged"), "the first damaged file\n");
    EXPECT_EQ(slurp(path + ".damaged.1"), "garbage\n");
    EXPECT_EQ(Get_Level_No, 1);
}

// ---- Readable files with values the game does not expect

// Keys the game does not know stay in the file through the start-up's writes.
TEST(HostileSettings, UnknownKeysSurvive)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, "veltrane-settings 1\nint GET_LEVEL_NO 3\nbool isRunMoreThanOnce true\nint \xc3\xa9t\xc3\xa9 -7\n"
                   "bool zz_other_tool true\nend\n");
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Get_Level_No, 3);
    eng::SettingsStore reread(path);
    EXPECT_EQ(reread.getInt("\xc3\xa9t\xc3\xa9"), -7);
    EXPECT_TRUE(reread.getBool("zz_other_tool"));
    EXPECT_EQ(reread.getInt("get_Hints"), 3);
    EXPECT_TRUE(diagsWith(game, "[settings]").empty());
}

// "GET_LEVEL_NO" stored as a bool is read across types (true is 1), with a diag.
TEST(HostileSettings, UnlockedCaseOfTheWrongTypeIsReadAcrossTypes)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, "veltrane-settings 1\nbool GET_LEVEL_NO true\nbool isRunMoreThanOnce true\nend\n");
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Get_Level_No, 1);
    EXPECT_EQ(diagsWith(game, "\\\"GET_LEVEL_NO\\\" holds a bool, read as an int").size(), 1u);
    EXPECT_FALSE(fs::exists(path + ".damaged"));
}

std::string unlockedFile(int value)
{
    return eng::formatString("veltrane-settings 1\nint GET_LEVEL_NO %d\nbool isRunMoreThanOnce true\nend\n", value);
}

class UnlockedCaseOutOfRange : public testing::TestWithParam<int> {};

// Any value outside 2 to 5 opens no case but the first; solving case 1 stores 2 and
// play goes on from there.
TEST_P(UnlockedCaseOutOfRange, OpensCaseOneAloneAndTheFirstCompletionRepairsIt)
{
    const int value = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, unlockedFile(value));
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Get_Level_No, value);
    EXPECT_EQ(game.logTexts()[0], "GET_LEVEL_NO===" + std::to_string(value));

    ASSERT_NO_FATAL_FAILURE(toCaseSelection(game));
    auto* cases = game.screen<screens::Level_Screen>();
    ASSERT_NE(cases, nullptr);
    for (const eng::Sprite* lock :
         {cases->lock_Case_2_sp, cases->lock_Case_3_sp, cases->lock_Case_4_sp, cases->lock_Case_5_sp}) {
        EXPECT_TRUE(lock->isVisible()) << lock->name();
    }
    EXPECT_EQ(cases->highestOpenCase(), 1);
    // A locked card does nothing.
    tapName(game, "Touch_area_sp.5");
    EXPECT_EQ(Select_Level, 0);

    ASSERT_NO_FATAL_FAILURE(solveCaseOne(game));
    EXPECT_EQ(Get_Level_No, 2);
    EXPECT_EQ(eng::SettingsStore(path).getInt("GET_LEVEL_NO"), 2);
    tapName(game, "Next_lvl_btn");
    EXPECT_EQ(game.runningClass(), "Select_File");
    EXPECT_EQ(Select_Level, 2);
}

INSTANTIATE_TEST_SUITE_P(Values, UnlockedCaseOutOfRange, testing::Values(-1, 0, 6, 99, INT_MIN, INT_MAX));

class ChosenCaseOutOfRange : public testing::TestWithParam<int> {};

// The chosen case is reset to 0 at every start, whatever the file held.
TEST_P(ChosenCaseOutOfRange, IsResetToZeroAtStartUp)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, "veltrane-settings 1\nint GET_LEVEL_NO 4\n" +
                       eng::formatString("int Select_Level %d\n", GetParam()) + "bool isRunMoreThanOnce true\nend\n");
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Select_Level, 0);
    EXPECT_EQ(game.logTexts()[2], "Select_Level :0");
    EXPECT_EQ(eng::SettingsStore(path).getInt("Select_Level"), 0);
    EXPECT_EQ(Get_Level_No, 4);
}

INSTANTIATE_TEST_SUITE_P(Values, ChosenCaseOutOfRange, testing::Values(-1, 0, 6, 99, INT_MIN, INT_MAX));

// A progress file whose first-run marker has the wrong type: read across types it
// still counts as set, so the start-up does not seed "GET_LEVEL_NO" = 1 over the 4.
TEST(HostileSettings, FirstRunMarkerOfTheWrongTypeKeepsTheProgress)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    writeFile(path, "veltrane-settings 1\nint GET_LEVEL_NO 4\nint isRunMoreThanOnce 1\nend\n");
    test::Game game({.settingsPath = path});
    EXPECT_EQ(Get_Level_No, 4);
    EXPECT_EQ(eng::SettingsStore(path).getInt("GET_LEVEL_NO"), 4);
    EXPECT_EQ(diagsWith(game, "isRunMoreThanOnce").size(), 1u);
}

// A settings path that cannot be read as a file: the game plays on in memory and
// says so at every write, and leaves what is there alone.
TEST(HostileSettings, UnreadableSettingsPathPlaysInMemory)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    fs::create_directory(path);
    test::Game game({.settingsPath = path});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(diagsWith(game, "cannot read settings file").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(playCaseOne(game));
    EXPECT_EQ(Get_Level_No, 2);
    EXPECT_GE(diagsWith(game, "kept in memory only").size(), 5u);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".damaged"));
}

// A FIFO as the settings path: read without waiting for a writer, so the game starts
// at once, plays in memory, and leaves the FIFO as it is.
TEST(HostileSettings, FifoAsTheSettingsPathDoesNotHoldUpTheStart)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    test::Game game({.settingsPath = path});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(diagsWith(game, "not a regular file").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(playCaseOne(game));
    EXPECT_EQ(Get_Level_No, 2);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A valid file within a few bytes of the size limit, full of keys of another tool:
// the game's writes are taken all the same, so a case can be chosen and played. The
// file has then grown past the limit, and the next start sets it aside whole.
TEST(HostileSettings, NearlyFullFileStillLetsACaseBePlayed)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.txt");
    std::string text = "veltrane-settings 1\nint GET_LEVEL_NO 3\nbool isRunMoreThanOnce true\n";
    for (int i = 0; text.size() < eng::SettingsStore::kMaxFileSize - 40; ++i) {
        text += eng::formatString("int filler_%06d 0\n", i);
    }
    writeFile(path, text + "end\n");
    {
        test::Game game({.settingsPath = path});
        EXPECT_EQ(HINTS, 3);
        ASSERT_NO_FATAL_FAILURE(toCaseSelection(game));
        tapName(game, "Touch_area_sp.1");
        game.wait(1.2);
        tapName(game, "Cops_sp");
        game.wait(1.2);
        EXPECT_EQ(game.runningClass(), "Phase_1");
        EXPECT_EQ(Select_Level, 1);
        EXPECT_TRUE(diagsWith(game, "[settings]").empty());
    }
    test::Game restarted({.settingsPath = path});
    EXPECT_EQ(diagsWith(restarted, "larger than").size(), 1u);
    EXPECT_NE(slurp(path + ".damaged").find("int GET_LEVEL_NO 3\n"), std::string::npos);
    EXPECT_EQ(Get_Level_No, 1);
}

// ---- Asset files missing, empty or damaged

// Fifo: a named pipe in the file's place, which nothing writes to. HugePicture: a
// 45-byte PNG whose header claims 16384 x 16384. HugeText: a valid description
// padded with comments to 2 MiB.
enum class Damage { Missing, Empty, Garbage, CutShort, Fifo, HugePicture, HugeText };

struct BadAsset {
    const char* file;
    Damage damage;
    const char* node;  // a node showing the picture (its box becomes the placeholder's), or null
    float scale;       // that node's scale in a 1024 x 768 view
    size_t keep = 0;   // CutShort: the bytes left of the file; 0: a description cut after a key
};

std::string damageName(Damage d)
{
    switch (d) {
    case Damage::Missing: return "Missing";
    case Damage::Empty: return "Empty";
    case Damage::Garbage: return "Garbage";
    case Damage::CutShort: return "CutShort";
    case Damage::Fifo: return "Fifo";
    case Damage::HugePicture: return "HugePicture";
    case Damage::HugeText: return "HugeText";
    }
    return "?";
}

void PrintTo(const BadAsset& c, std::ostream* out) { *out << c.file << " " << damageName(c.damage); }

// Past the middle of a description, just after a "key = " whose value is cut off.
size_t cutAfterAKey(const std::string& text)
{
    const size_t at = text.find(" = ", text.size() / 2);
    return at == std::string::npos ? text.size() / 2 : at + 3;
}

// A PNG signature, an IHDR chunk of 16384 x 16384 RGBA and an IEND chunk: 45 bytes that
// would cost a gigabyte once decoded.
std::string hugePng()
{
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0,
                                   0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0, 0x2b, 0x2c, 0x1a, 0x5c, 0, 0, 0, 0,
                                   'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The pack, every file linked but the damaged one.
std::string damagedPack(const test::TempDir& dir, const BadAsset& c)
{
    const fs::path pack = dir.file("assets");
    fs::create_directories(pack);
    for (const auto& entry : fs::directory_iterator(VELTRANE_TEST_ASSETS)) {
        const fs::path name = entry.path().filename();
        if (name == c.file) continue;
        fs::create_symlink(fs::absolute(entry.path()), pack / name);
    }
    const std::string original = slurp(std::string(VELTRANE_TEST_ASSETS) + "/" + c.file);
    const std::string target = (pack / c.file).string();
    switch (c.damage) {
    case Damage::Missing: break;
    case Damage::Empty: writeFile(target, ""); break;
    case Damage::Garbage: writeFile(target, binaryBytes()); break;
    case Damage::CutShort: writeFile(target, original.substr(0, c.keep ? c.keep : cutAfterAKey(original))); break;
    case Damage::Fifo: ::mkfifo(target.c_str(), 0600); break;
    case Damage::HugePicture: writeFile(target, hugePng()); break;
    case Damage::HugeText: writeFile(target, original + std::string(2 * 1024 * 1024, '#') + "\n"); break;
    }
    return pack.string();
}

class BadAssetFile : public testing::TestWithParam<BadAsset> {};

TEST_P(BadAssetFile, IsReportedOnceAndCaseOnePlaysThrough)
{
    const BadAsset& c = GetParam();
    test::TempDir dir;
    test::Game game({.assets = damagedPack(dir, c)});
    ASSERT_TRUE(game.started());
    ASSERT_NO_FATAL_FAILURE(playCaseOne(game));
    EXPECT_EQ(diagsWith(game, c.file).size(), 1u);
    EXPECT_EQ(game.linesWith({"\"kind\":\"diag\"", "[assets]"}).size(), 1u);
    EXPECT_EQ(Get_Level_No, 2);
}

// A picture's node takes the placeholder's 64 x 64 as its size.
TEST_P(BadAssetFile, PictureNodeHasThePlaceholdersSize)
{
    const BadAsset& c = GetParam();
    if (!c.node) return;
    test::TempDir dir;
    test::Game game({.scene = "Phase_1", .assets = damagedPack(dir, c)});
    const eng::Node* node = game.node(c.node);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->worldBox().width(), 64 * c.scale);
    EXPECT_FLOAT_EQ(node->worldBox().height(), 64 * c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadAssetFile,
    testing::Values(BadAsset{"Finding_Obj_1_3.png", Damage::Missing, "Finding_Obj_sp.3", 1.3f},
                    BadAsset{"Finding_Obj_1_3.png", Damage::Empty, "Finding_Obj_sp.3", 1.3f},
                    BadAsset{"Finding_Obj_1_3.png", Damage::Garbage, "Finding_Obj_sp.3", 1.3f},
                    BadAsset{"Finding_Obj_1_3.png", Damage::CutShort, "Finding_Obj_sp.3", 1.3f, 10},
                    BadAsset{"Bg_pahse_1.png", Damage::Missing, "Bg_sp", 1},
                    BadAsset{"Pause_Bg.png", Damage::Garbage, nullptr, 1},
                    BadAsset{"Right_object_Sound.mp3", Damage::Missing, nullptr, 1},
                    BadAsset{"Right_object_Sound.mp3", Damage::Empty, nullptr, 1},
                    BadAsset{"Right_object_Sound.mp3", Damage::Garbage, nullptr, 1},
                    BadAsset{"mysterious_bg_1.mp3", Damage::Missing, nullptr, 1},
                    BadAsset{"mysterious_bg_1.mp3", Damage::Garbage, nullptr, 1},
                    BadAsset{"Object_Found_plist.plist", Damage::Missing, nullptr, 1},
                    BadAsset{"Object_Found_plist.plist", Damage::Empty, nullptr, 1},
                    BadAsset{"Object_Found_plist.plist", Damage::Garbage, nullptr, 1},
                    BadAsset{"Object_Found_plist.plist", Damage::CutShort, nullptr, 1},
                    BadAsset{"Hint_plist.plist", Damage::Garbage, nullptr, 1},
                    BadAsset{"COASBL_.TTF", Damage::Missing, nullptr, 1},
                    BadAsset{"COASBL_.TTF", Damage::Empty, nullptr, 1},
                    BadAsset{"COASBL_.TTF", Damage::Garbage, nullptr, 1},
                    BadAsset{"COASBL_.TTF", Damage::CutShort, nullptr, 1, 100},
                    BadAsset{"Finding_Obj_1_3.png", Damage::Fifo, "Finding_Obj_sp.3", 1.3f},
                    BadAsset{"Finding_Obj_1_3.png", Damage::HugePicture, "Finding_Obj_sp.3", 1.3f},
                    BadAsset{"Bg_pahse_1.png", Damage::HugePicture, "Bg_sp", 1},
                    BadAsset{"Object_Found_plist.plist", Damage::Fifo, nullptr, 1},
                    BadAsset{"Object_Found_plist.plist", Damage::HugeText, nullptr, 1},
                    BadAsset{"COASBL_.TTF", Damage::Fifo, nullptr, 1}),
    [](const testing::TestParamInfo<BadAsset>& info) {
        std::string name = info.param.file;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name + "_" + damageName(info.param.damage);
    });

} // namespace

namespace {

// A picture of another size than the pack's manifest lists: one diag naming both
// sizes, and the game goes on with the file as it is (its node takes the file's size).
TEST(BadAssetSize, PictureOfTheWrongSizeIsNamedWithBothSizesAndUsed)
{
    test::TempDir dir;
    const fs::path pack = dir.file("assets");
    fs::create_directories(pack);
    for (const auto& entry : fs::directory_iterator(VELTRANE_TEST_ASSETS)) {
        if (entry.path().filename() == "Finding_Obj_1_3.png") continue;
        fs::create_symlink(fs::absolute(entry.path()), pack / entry.path().filename());
    }
    // Another picture of the pack in its place: "Case_1.png".
    fs::copy_file(fs::path(VELTRANE_TEST_ASSETS) / "Case_1.png", pack / "Finding_Obj_1_3.png");
    const std::optional<eng::Size> listed = eng::readPngSize(std::string(VELTRANE_TEST_ASSETS) + "/Finding_Obj_1_3.png");
    const std::optional<eng::Size> actual = eng::readPngSize((pack / "Case_1.png").string());
    ASSERT_TRUE(listed && actual);
    ASSERT_FALSE(*listed == *actual);

    test::Game game({.scene = "Phase_1", .assets = pack.string()});
    const std::vector<std::string> diags = diagsWith(game, "Finding_Obj_1_3.png");
    ASSERT_EQ(diags.size(), 1u);
    const auto size = [](eng::Size s) { return eng::formatString("%.0fx%.0f", s.width, s.height); };
    EXPECT_NE(diags[0].find(size(*actual)), std::string::npos) << diags[0];
    EXPECT_NE(diags[0].find(size(*listed)), std::string::npos) << diags[0];
    EXPECT_EQ(game.linesWith({"\"kind\":\"diag\"", "[assets]"}).size(), 1u);
    const eng::Node* node = game.node("Finding_Obj_sp.3");
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->worldBox().width(), actual->width * 1.3f);
}

} // namespace
