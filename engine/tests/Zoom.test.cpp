// The zoom of a part of a scene: its range, its fixed focus, its edges, its mapping of
// points and boxes, the glide that shows a box, and nodes drawn through it.
#include "engine/input/Zoom.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineFixture.hpp"
#include "engine/scene/Sprite.hpp"

namespace {

constexpr eng::Rect kView{0, 0, 1024, 768};

void expectNear(eng::Vec2 a, eng::Vec2 b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(Zoom, StaysWithinOneAndThreeAndKeepsThePointUnderTheFocus)
{
    struct Case {
        float factor;
        eng::Vec2 focus;
        float scale;
    } cases[] = {
        {2.0f, {512, 384}, 2.0f}, {2.5f, {300, 500}, 2.5f}, {10.0f, {700, 200}, 3.0f},
        {0.5f, {512, 384}, 1.0f}, {1.0f, {100, 100}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        eng::Zoom zoom(kView);
        const eng::Vec2 under = zoom.toPart(c.focus);
        zoom.zoomAbout(c.focus, c.factor);
        EXPECT_FLOAT_EQ(zoom.scale(), c.scale);
        // Away from the edges nothing stops the focus from staying put.
        expectNear(zoom.toView(under), c.focus);
        expectNear(zoom.toPart(zoom.toView({123, 456})), {123, 456});
    }
}

TEST(Zoom, PinchingBackOutEndsOnTheExactIdentity)
{
    eng::Zoom zoom(kView);
    zoom.zoomAbout({200, 600}, 2.7f);
    zoom.panBy({-55, 31});
    for (int i = 0; i < 7; ++i) zoom.zoomAbout({640, 100}, 0.8f);
    EXPECT_TRUE(zoom.isIdentity());
    const eng::Affine m = zoom.transform();
    EXPECT_EQ(m.a, 1.0f);
    EXPECT_EQ(m.d, 1.0f);
    EXPECT_EQ(m.tx, 0.0f);
    EXPECT_EQ(m.ty, 0.0f);
}

// However far it is pushed, the zoomed part still covers its bounds: each corner of
// the bounds shows the same corner of the part.
TEST(Zoom, NeverPansPastItsEdges)
{
    const eng::Rect bounds{0, 100, 1024, 700};
    struct Corner {
        eng::Vec2 push;
        eng::Vec2 corner;
    } corners[] = {
        {{1e5f, 1e5f}, {bounds.x0, bounds.y0}}, {{-1e5f, 1e5f}, {bounds.x1, bounds.y0}},
        {{1e5f, -1e5f}, {bounds.x0, bounds.y1}}, {{-1e5f, -1e5f}, {bounds.x1, bounds.y1}},
    };
    for (const float scale : {1.0f, 2.0f, 3.0f}) {
        for (const Corner& c : corners) {
            SCOPED_TRACE(testing::Message() << scale << " x " << c.corner.x << "," << c.corner.y);
            eng::Zoom zoom(bounds);
            zoom.zoomAbout({512, 400}, scale);
            zoom.panBy(c.push);
            expectNear(zoom.toView(c.corner), c.corner);
            // A zoom about a point near the edge stops at the edge as well.
            zoom.zoomAbout(c.corner, 1.2f);
            expectNear(zoom.toView(c.corner), c.corner);
        }
    }
}

TEST(Zoom, IgnoresFactorsAndMovesThatAreNotNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    eng::Zoom zoom(kView);
    zoom.zoomAbout({300, 300}, 2);
    const eng::Vec2 offset = zoom.offset();
    for (const float factor : {0.0f, -2.0f, nan, inf}) zoom.zoomAbout({300, 300}, factor);
    zoom.zoomAbout({nan, 300}, 2);
    zoom.panBy({nan, 0});
    zoom.panBy({0, -inf});
    EXPECT_FLOAT_EQ(zoom.scale(), 2);
    EXPECT_EQ(zoom.offset(), offset);
}

TEST(Zoom, GlideBringsABoxIntoTheWindowAndEndsOnIt)
{
    const eng::Rect window{0, 135, 1024, 625};
    eng::Zoom zoom(kView);
    zoom.zoomAbout({0, 0}, 3); // the bottom-left corner fills the view
    const eng::Rect farBox{900, 550, 960, 610};
    EXPECT_GT(zoom.boxInView(farBox).x0, window.x1);
    zoom.glideToShow(farBox, window, eng::toTicks(0.3));
    zoom.advance(eng::toTicks(0.15));
    const eng::Rect halfway = zoom.boxInView(farBox);
    EXPECT_GT(halfway.x1, window.x1); // on its way, not there yet
    zoom.advance(eng::toTicks(0.15));
    EXPECT_FALSE(zoom.isGliding());
    const eng::Rect shown = zoom.boxInView(farBox);
    EXPECT_GE(shown.x0, window.x0 - 1e-3f);
    EXPECT_LE(shown.x1, window.x1 + 1e-3f);
    EXPECT_GE(shown.y0, window.y0 - 1e-3f);
    EXPECT_LE(shown.y1, window.y1 + 1e-3f);
    EXPECT_FLOAT_EQ(zoom.scale(), 3);

    // A box in view already does not move it; at 1x nothing glides.
    const eng::Vec2 offset = zoom.offset();
    zoom.glideToShow(farBox, window, eng::toTicks(0.3));
    zoom.advance(eng::toTicks(0.3));
    EXPECT_EQ(zoom.offset(), offset);
    eng::Zoom flat(kView);
    flat.glideToShow(farBox, window, eng::toTicks(0.3));
    EXPECT_FALSE(flat.isGliding());
}

TEST(Zoom, ThePlayersOwnPanEndsAGlide)
{
    eng::Zoom zoom(kView);
    zoom.zoomAbout({0, 0}, 2);
    zoom.glideToShow({900, 600, 950, 650}, kView, eng::toTicks(0.3));
    zoom.panBy({10, 10});
    const eng::Vec2 offset = zoom.offset();
    zoom.advance(eng::toTicks(0.3));
    EXPECT_EQ(zoom.offset(), offset);
}

using enginetest::EngineTest;

// A node of the zoomed part is placed in the view through the zoom; its own box and
// position stay in the part's units, and a node beside it is not moved at all.
TEST_F(EngineTest, NodesOfTheZoomedPartAloneAreDrawnThroughIt)
{
    eng::Layer* layer = runLayer();
    eng::Zoom zoom(kView);
    auto* inside = layer->addChild(std::make_unique<eng::Sprite>("missing-on-purpose.png"));
    auto* beside = layer->addChild(std::make_unique<eng::Sprite>("missing-on-purpose.png"));
    inside->setPosition({400, 300});
    beside->setPosition({400, 300});
    inside->setZoom(&zoom);
    const eng::Rect before = inside->worldBox();
    EXPECT_EQ(before.x0, beside->worldBox().x0); // exactly: 1x is the identity

    zoom.zoomAbout({400, 300}, 2);
    const eng::Rect drawn = inside->worldBox();
    EXPECT_FLOAT_EQ(drawn.width(), 2 * before.width());
    expectNear({(drawn.x0 + drawn.x1) / 2, (drawn.y0 + drawn.y1) / 2}, {400, 300});
    EXPECT_EQ(inside->boundingBox().x0, before.x0);
    EXPECT_EQ(beside->worldBox().x0, before.x0);
    // A child of a zoomed node goes with it.
    auto* child = inside->addChild(std::make_unique<eng::Node>());
    expectNear(child->worldTransform().apply({0, 0}), {drawn.x0, drawn.y0});
}

} // namespace
