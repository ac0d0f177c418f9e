// The asset library: the picture size bound, and that a bad picture is judged once.
#include "engine/Assets.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.hpp"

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

} // namespace
