// The asset library: the picture size bound, the pack's decoded-size budget, the
// manifest's rules, and that a bad picture is judged once.
#include "engine/assets/Assets.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.hpp"

#include "TestFiles.hpp"

namespace {

namespace fs = std::filesystem;

// A PNG signature and an IHDR chunk stating this size: all the header reader looks at.
std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
    }
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::setDiagSink([this](std::string_view line) { m_diags.emplace_back(line); });
    }
    void TearDown() override
    {
        eng::setDiagSink({});
    }
    void write(const std::string& name, const std::string& bytes) { test::writeFile(m_tmp.file(name), bytes); }

    test::TempDir m_tmp;
    std::string m_dir = m_tmp.path();
    std::vector<std::string> m_diags;
};

// Twice the largest pack picture (the denser raster) and up to 4096 each way are
// read; past that, the picture is refused before anything is decoded.
TEST_F(AssetsTest, PicturesPastTheBoundAreRefusedByTheirHeader)
{
    struct Row {
        std::uint32_t width, height;
        bool accepted;
    };
    const Row rows[] = {{1024, 768, true},   {2048, 1536, true}, {4096, 4096, true},
                        {4097, 16, false}, {16, 4097, false}, {16384, 16384, false}};
    eng::AssetLibrary assets(m_dir);
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        const std::string name = "p" + std::to_string(index++) + ".png";
        write(name, pngHeader(row.width, row.height));
        m_diags.clear();
        const eng::PictureInfo info = assets.picture(name);
        EXPECT_EQ(info.placeholder, !row.accepted);
        if (row.accepted) {
            EXPECT_EQ(info.size, (eng::Size{float(row.width), float(row.height)}));
            EXPECT_TRUE(m_diags.empty());
        } else {
            EXPECT_EQ(info.size, eng::kPlaceholderPictureSize);
            ASSERT_EQ(m_diags.size(), 1u);
            EXPECT_NE(m_diags[0].find(std::to_string(row.width) + "x" + std::to_string(row.height)), std::string::npos)
                << m_diags[0];
        }
    }
}

// A missing or damaged picture is judged once: it stays the placeholder, with no
// second diag line and no second look at the file, even once a good file is there.
TEST_F(AssetsTest, BadPictureStaysThePlaceholderWithoutAnotherLook)
{
    for (const char* damage : {"missing", "damaged"}) {
        SCOPED_TRACE(damage);
        const std::string name = std::string(damage) + ".png";
        if (std::string(damage) == "damaged") write(name, "not a picture");
        eng::AssetLibrary assets(m_dir);
        int told = 0;
        assets.setPictureObserver([&told](std::string_view) { ++told; });
        m_diags.clear();
        EXPECT_TRUE(assets.picture(name).placeholder);
        write(name, pngHeader(100, 50));
        const eng::PictureInfo again = assets.picture(name);
        EXPECT_TRUE(again.placeholder);
        EXPECT_EQ(again.size, eng::kPlaceholderPictureSize);
        EXPECT_EQ(m_diags.size(), 1u);
        EXPECT_EQ(told, 1);
    }
}

// One budget for the whole pack: every picture a 4096 x 4096 one (a small file each)
// would take gigabytes decoded; past 512 MiB the rest are placeholders, each named
// once, before anything is decoded. A picture asked for again is not counted twice.
TEST_F(AssetsTest, PicturesPastThePackBudgetArePlaceholdersNamedOnce)
{
    eng::AssetLibrary assets(m_dir);
    const int fit = static_cast<int>(eng::kMaxDecodedBytes / (4096ull * 4096 * 4));
    for (int i = 0; i < fit + 2; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "big" + std::to_string(i) + ".png";
        write(name, pngHeader(4096, 4096));
        m_diags.clear();
        EXPECT_EQ(assets.picture(name).placeholder, i >= fit);
        EXPECT_EQ(assets.picture(name).placeholder, i >= fit);
        EXPECT_EQ(m_diags.size(), i >= fit ? 1u : 0u);
        if (i >= fit) {
            EXPECT_NE(m_diags.at(0).find("budget"), std::string::npos) << m_diags.at(0);
        }
    }
    EXPECT_EQ(assets.decodedBytes(), std::uint64_t(fit) * 4096 * 4096 * 4);
}

// The dense raster is read by its header as the first picture is: one past the bound
// is never decoded, and a pack without one says nothing.
TEST_F(AssetsTest, DensePictureIsCheckedByItsHeaderAndTheBudget)
{
    fs::create_directory(m_dir + "/2x");
    write("bg.png", pngHeader(1024, 768));
    write("2x/bg.png", pngHeader(16384, 16384));
    write("ok.png", pngHeader(100, 50));
    write("2x/ok.png", pngHeader(200, 100));
    write("2x/junk.png", "not a picture");
    write("junk.png", pngHeader(10, 10));
    eng::AssetLibrary assets(m_dir);
    m_diags.clear();
    EXPECT_FALSE(assets.densePicture("bg.png"));
    ASSERT_EQ(m_diags.size(), 1u);
    EXPECT_NE(m_diags[0].find("16384x16384"), std::string::npos) << m_diags[0];
    EXPECT_EQ(assets.densePicture("ok.png"), (eng::Size{200, 100}));
    EXPECT_FALSE(assets.densePicture("none.png"));
    EXPECT_FALSE(assets.densePicture("junk.png"));
    EXPECT_FALSE(assets.densePicture("bg.png"));
    EXPECT_EQ(m_diags.size(), 2u);
    EXPECT_EQ(assets.decodedBytes(), 200u * 100 * 4);
}

// An effect is decoded whole when it first plays: an hour-long MP3 as a button sound
// is refused by its length before that, once; music streams, so a long one is fine.
TEST_F(AssetsTest, LongSoundEffectIsRefusedBeforeDecodingMusicIsNot)
{
    // An MPEG-1 Layer III frame header at 128 kbit/s, then silence up to the length.
    const std::string frame("\xff\xfb\x90\x00", 4);
    struct Row {
        const char* name;
        double seconds;
        bool playable;
    };
    for (const Row& row : {Row{"short.mp3", 2, true}, Row{"minute.mp3", 59, true}, Row{"hour.mp3", 3600, false}}) {
        write(row.name, frame);
        ASSERT_EQ(::truncate((m_dir + "/" + row.name).c_str(), static_cast<off_t>(row.seconds * 16000)), 0);
    }
    eng::AssetLibrary assets(m_dir);
    for (const Row& row : {Row{"short.mp3", 2, true}, Row{"minute.mp3", 59, true}, Row{"hour.mp3", 3600, false}}) {
        SCOPED_TRACE(row.name);
        m_diags.clear();
        EXPECT_EQ(assets.checkEffect(row.name), row.playable);
        EXPECT_EQ(assets.checkEffect(row.name), row.playable);
        EXPECT_EQ(m_diags.size(), row.playable ? 0u : 1u);
        EXPECT_TRUE(assets.checkSound(row.name)); // as music
    }
    EXPECT_NEAR(double(assets.decodedBytes()), 61.0 * 44100 * 4, 44100 * 4);
}

// A manifest line that breaks the rules lists nothing: its picture is taken as it
// is, and the manifest is named once, with the first bad line.
TEST_F(AssetsTest, ManifestLinesOutsideTheRulesListNothing)
{
    const std::string nul("picture\tp.png\t100\t5\0" "0\n", 22);
    for (const std::string& line : {std::string("picture\tp.png\t100\t50\textra\n"), std::string("picture\tp.png\t0100\t050\n"),
                                    nul, std::string("picture\tp.png\t+100\t50\n"), std::string("picture\tp.png\t100 \t50\n")}) {
        SCOPED_TRACE(line);
        write("manifest.tsv", "# kind\tname\twidth\theight\npicture\tq.png\t10\t10\n" + line);
        write("p.png", pngHeader(100, 500));
        write("q.png", pngHeader(10, 10));
        eng::AssetLibrary assets(m_dir);
        m_diags.clear();
        EXPECT_EQ(assets.picture("p.png").size, (eng::Size{100, 500}));
        EXPECT_EQ(assets.picture("q.png").size, (eng::Size{10, 10}));
        ASSERT_EQ(m_diags.size(), 1u);
        EXPECT_NE(m_diags[0].find("line 3"), std::string::npos) << m_diags[0];
    }
}

// The wide paintings' lines list sizes as the pictures' do, under the same rules;
// other kinds list nothing.
TEST_F(AssetsTest, ManifestListsTheWidePaintingsSizes)
{
    write("manifest.tsv", "wide\twide/a.png\t1792\t768\nsound\ts.mp3\t1\t1\nwide\twide/b.png\t0\t768\n");
    eng::AssetLibrary assets(m_dir);
    m_diags.clear();
    EXPECT_EQ(assets.listedSize("wide/a.png"), (eng::Size{1792, 768}));
    EXPECT_EQ(assets.listedSize("s.mp3"), std::nullopt);
    EXPECT_EQ(assets.listedSize("wide/b.png"), std::nullopt);
    ASSERT_EQ(m_diags.size(), 1u);
    EXPECT_NE(m_diags[0].find("line 3"), std::string::npos) << m_diags[0];
}

} // namespace
