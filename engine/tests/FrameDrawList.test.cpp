// A frame as the page draws it before the game has come: boxes in frame units, y down,
// the wide paintings chosen as the backends choose them, and whatever a box cannot
// hold kept for the page to refuse.
#include "engine/backend/FrameDrawList.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/assets/Assets.hpp"
#include "engine/scene/Label.hpp"
#include "engine/core/Log.hpp"

#include "EngineFixture.hpp"
#include "TestFiles.hpp"

namespace {

using Kind = eng::FrameDrawList::Entry::Kind;

std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
    }
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// An engine is there for the labels, which measure themselves with it.
class FrameDrawListTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        eng::setDiagSink([](std::string_view) {});
        test::writeFile(m_tmp.file("p.png"), pngHeader(100, 50));
        test::writeFile(m_tmp.file("bg.png"), pngHeader(1024, 768));
        test::writeFile(m_tmp.file("bar.png"), pngHeader(1024, 154));
        // The bar's painting is not as high as the bar: it cannot continue it.
        test::writeFile(m_tmp.file("manifest.tsv"), "wide\twide/bg.png\t1792\t768\nwide\twide/bar.png\t1792\t150\n");
    }
    void TearDown() override
    {
        eng::setDiagSink({});
        EngineTest::TearDown();
    }

    test::TempDir m_tmp;
    eng::AssetLibrary m_assets{m_tmp.path()};
    eng::FrameDrawList m_list{m_assets, {1024, 768}};
};

TEST_F(FrameDrawListTest, PicturesAreBoxesInFrameUnitsWithTheirWidePaintings)
{
    m_list.clear(eng::Color::black());
    m_list.drawPicture("bg.png", {1, 0, 0, 1, 0, 0}, {1024, 768}, 1, eng::Reach::Frame);
    m_list.drawPicture("p.png", {2, 0, 0, 2, 10, 20}, {100, 50}, 0.5f, eng::Reach::Frame);
    m_list.drawPicture("bar.png", {1, 0, 0, 1, -1, 614}, {1024, 154}, 1, eng::Reach::Frame);
    // Wholly above the frame: clipped away, so not drawn at all.
    m_list.drawPicture("p.png", {1, 0, 0, 1, 100, 800}, {100, 50}, 1, eng::Reach::Frame);

    const auto& e = m_list.entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].picture, "wide/bg.png");
    EXPECT_TRUE(e[0].wide);
    EXPECT_EQ(e[0].box.x0, -384);
    EXPECT_EQ(e[0].box.width(), 1792);
    EXPECT_EQ(e[0].source.width(), 1792);

    EXPECT_EQ(e[1].picture, "p.png");
    EXPECT_FALSE(e[1].wide);
    EXPECT_EQ(e[1].opacity, 0.5f);
    // 20 units up from the bottom, 100 high: its top 648 units down.
    EXPECT_EQ(e[1].box.x0, 10);
    EXPECT_EQ(e[1].box.y0, 648);
    EXPECT_EQ(e[1].box.width(), 200);
    EXPECT_EQ(e[1].box.height(), 100);
    EXPECT_EQ(e[1].source.x1, 100);
    EXPECT_EQ(e[1].source.y1, 50);

    EXPECT_EQ(e[2].picture, "bar.png");
    EXPECT_FALSE(e[2].wide);
    EXPECT_EQ(e[2].box.y0, 0);
}

TEST_F(FrameDrawListTest, WhatABoxCannotHoldIsKeptByItsKind)
{
    m_list.clear(eng::Color::black());
    m_list.drawPicture("p.png", {0.9f, 0.1f, -0.1f, 0.9f, 0, 0}, {100, 50}, 1, eng::Reach::Frame);
    m_list.drawPicture("p.png", {-1, 0, 0, 1, 200, 0}, {100, 50}, 1, eng::Reach::Frame);
    const eng::Label empty({.font = "f.ttf", .text = ""});
    const eng::Label title({.font = "f.ttf", .text = "CRIME"});
    m_list.drawText(empty, {}, 1);
    m_list.drawText(title, {}, 1);
    m_list.fillView({0, 0, 0, 0});
    m_list.fillView({0, 0, 0, 128});

    const auto& e = m_list.entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, Kind::Turned);
    EXPECT_EQ(e[1].kind, Kind::Turned);
    EXPECT_EQ(e[2].kind, Kind::Text);
    EXPECT_EQ(e[2].picture, "CRIME");
    EXPECT_EQ(e[3].kind, Kind::Fill);
    EXPECT_EQ(e[3].count, 128);

    // A frame that begins in another colour than black is not the page's black.
    m_list.clear({20, 0, 0, 255});
    ASSERT_EQ(m_list.entries().size(), 1u);
    EXPECT_EQ(m_list.entries()[0].kind, Kind::Fill);
}

TEST_F(FrameDrawListTest, TheFingerprintFollowsWhatIsDrawn)
{
    const auto fingerprintOf = [this](float x, float opacity) {
        m_list.clear(eng::Color::black());
        m_list.drawPicture("p.png", {1, 0, 0, 1, x, 0}, {100, 50}, opacity, eng::Reach::Frame);
        return m_list.fingerprint();
    };
    const std::string first = fingerprintOf(10, 1);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(fingerprintOf(10, 1), first);
    EXPECT_NE(fingerprintOf(11, 1), first);
    EXPECT_NE(fingerprintOf(10, 0.5f), first);
    m_list.clear(eng::Color::black());
    EXPECT_NE(m_list.fingerprint(), first);
}

} // namespace
