// Fonts: read once into memory, and a font that cannot draw the game's texts is a
// missing font.
#include "engine/assets/Assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.hpp"

namespace {

namespace fs = std::filesystem;

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/veltrane-fonts-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        std::ifstream in(std::string(VELTRANE_TEST_ASSETS) + "/COASBL_.TTF", std::ios::binary);
        m_font.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(m_font.size(), 10000u);
        eng::setDiagSink([this](std::string_view line) { m_diags.emplace_back(line); });
    }
    void TearDown() override
    {
        eng::setDiagSink({});
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    void write(const std::string& bytes) { std::ofstream(m_dir + "/f.ttf", std::ios::binary) << bytes; }

    std::string m_dir;
    std::string m_font;
    std::vector<std::string> m_diags;
};

// The fixed proportions a missing font is measured with.
eng::Size fixed(float size, std::string_view text) { return {0.55f * size * float(text.size()), 1.2f * size}; }

TEST_F(FontsTest, FontThatCannotDrawTheTextsIsMissingWithOneDiagnostic)
{
    struct Row {
        const char* what;
        std::size_t keep; // bytes of the pack's font kept
    };
    for (const Row& row : {Row{"cut in half", m_font.size() / 2}, Row{"cut to 100 bytes", 100}, Row{"empty", 0}}) {
        SCOPED_TRACE(row.what);
        write(m_font.substr(0, row.keep));
        eng::AssetLibrary assets(m_dir);
        m_diags.clear();
        EXPECT_EQ(assets.font("f.ttf"), nullptr);
        EXPECT_EQ(assets.measureText("f.ttf", 30, "00:59"), fixed(30, "00:59"));
        EXPECT_EQ(assets.measureText("f.ttf", 25, "+10"), fixed(25, "+10"));
        ASSERT_EQ(m_diags.size(), 1u);
        EXPECT_NE(m_diags[0].find("fixed proportions"), std::string::npos) << m_diags[0];
    }
    write(m_font);
    eng::AssetLibrary assets(m_dir);
    m_diags.clear();
    ASSERT_NE(assets.font("f.ttf"), nullptr);
    EXPECT_NE(assets.measureText("f.ttf", 30, "00:59"), fixed(30, "00:59"));
    EXPECT_TRUE(m_diags.empty());
}

// A pack copied over in place while the game runs cuts the font file short under
// it: the game goes on measuring from the bytes it read at first.
TEST_F(FontsTest, FontCutShortOnDiskWhileInUseIsNotReadAgain)
{
    write(m_font);
    eng::AssetLibrary assets(m_dir);
    const eng::Size clock = assets.measureText("f.ttf", 25, "00:59");
    ASSERT_EQ(::truncate((m_dir + "/f.ttf").c_str(), 100), 0);
    // Characters and a size not measured yet: their glyphs are read now.
    const eng::Size other = assets.measureText("f.ttf", 77, "Hint WXYZ{}~");
    EXPECT_GT(other.width, 0);
    EXPECT_EQ(assets.measureText("f.ttf", 25, "00:59"), clock);
    EXPECT_TRUE(m_diags.empty());
}

} // namespace
