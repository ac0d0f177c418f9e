// Which pictures continue beside the frame, and where their wide paintings go.
#include <gtest/gtest.h>

#include "engine/backend/ViewPlacement.hpp"

namespace {

TEST(ViewPlacement, OnlyUprightPicturesAcrossTheWholeFrameSpanIt)
{
    struct Case {
        const char* what;
        eng::Affine toView;
        eng::Size size;
        bool spans;
    };
    const Case cases[] = {
        {"a backdrop centred on the frame", {1, 0, 0, 1, 0, 0}, {1024, 768}, true},
        {"the top bar a unit off centre", {1, 0, 0, 1, -1, 614}, {1024, 154}, true},
        {"a backdrop enlarged from its centre", {1.2f, 0, 0, 1.2f, -102.4f, -76.8f}, {1024, 768}, true},
        {"three units short of the right edge", {1, 0, 0, 1, -1, 0}, {1022, 768}, false},
        {"a popup in the middle", {1, 0, 0, 1, 182, 184}, {660, 400}, false},
        {"a backdrop turned a little", {0.999f, 0.04f, -0.04f, 0.999f, 0, 0}, {1024, 768}, false},
        {"a backdrop mirrored", {-1, 0, 0, 1, 1024, 0}, {1024, 768}, false},
        {"a backdrop shrunk to nothing", {0, 0, 0, 0, 512, 384}, {1024, 768}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::spansFrameWidth(c.toView, c.size, 1024), c.spans) << c.what;
}

TEST(ViewPlacement, WidePaintingIsCentredOnThePictureAtItsScale)
{
    // The level's top bar, 1024 x 154 listed, 1792 x 154 painted.
    const eng::WidePlacement at = eng::placeWide({1, 0, 0, 1, -1, 614}, {1024, 154}, 1024, 1792);
    EXPECT_FLOAT_EQ(at.size.width, 1792);
    EXPECT_FLOAT_EQ(at.size.height, 154);
    EXPECT_FLOAT_EQ(at.toView.apply({0, 0}).x, -385);
    EXPECT_FLOAT_EQ(at.toView.apply({1792, 0}).x, 1407);
    // The listed picture's own pixels land where they did: the middle is unchanged.
    EXPECT_FLOAT_EQ(at.toView.apply({384, 0}).x, -1);
    // Enlarged 2x about the frame's centre, the painting grows with it.
    const eng::WidePlacement big = eng::placeWide({2, 0, 0, 2, -512, -384}, {1024, 768}, 1024, 1792);
    EXPECT_FLOAT_EQ(big.toView.apply({0, 0}).x, -512 - 768);
    // A painting no wider than the picture, or a picture of no width, changes nothing.
    EXPECT_FLOAT_EQ(eng::placeWide({1, 0, 0, 1, 0, 0}, {1024, 768}, 1024, 1024).size.width, 1024);
    EXPECT_FLOAT_EQ(eng::placeWide({1, 0, 0, 1, 0, 0}, {1024, 768}, 0, 1792).size.width, 1024);
    EXPECT_EQ(eng::widePictureName("Bg_pahse_1.png"), "wide/Bg_pahse_1.png");
}

} // namespace
