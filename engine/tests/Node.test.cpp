// Node transforms, bounding boxes and drawing order.
#include "engine/scene/Node.hpp"

#include "EngineFixture.hpp"
#include "engine/scene/Sprite.hpp"

namespace {

class NodeTest : public enginetest::EngineTest {};

// A plain node with a content size, anchored at its centre.
class Box : public eng::Node {
public:
    explicit Box(eng::Size size) { setContentSize(size); }
};

void expectRect(eng::Rect r, float x0, float y0, float x1, float y1)
{
    EXPECT_NEAR(r.x0, x0, 1e-3);
    EXPECT_NEAR(r.y0, y0, 1e-3);
    EXPECT_NEAR(r.x1, x1, 1e-3);
    EXPECT_NEAR(r.y1, y1, 1e-3);
}

TEST_F(NodeTest, BoundingBoxFollowsPositionScaleAndRotation)
{
    struct Case {
        const char* what;
        float sx, sy, rotation;
        float x0, y0, x1, y1;
    };
    // A 40 x 20 box centred at (100, 200).
    const Case cases[] = {
        {"plain", 1, 1, 0, 80, 190, 120, 210},
        {"scaled per axis", 2, 0.5f, 0, 60, 195, 140, 205},
        {"quarter turn", 1, 1, 90, 90, 180, 110, 220},
        {"half turn", 1, 1, 180, 80, 190, 120, 210},
        {"scale zero", 0, 0, 0, 100, 200, 100, 200},
        {"negative scale flips", -1, 1, 0, 80, 190, 120, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box box({40, 20});
        box.setPosition({100, 200});
        box.setScale(c.sx, c.sy);
        box.setRotation(c.rotation);
        expectRect(box.boundingBox(), c.x0, c.y0, c.x1, c.y1);
    }
    // 45 degrees: the box around a turned 40 x 20 rectangle is 30 * sqrt(2) each way.
    Box turned({40, 20});
    turned.setRotation(45);
    const float half = 30.0f * std::sqrt(2.0f) / 2.0f;
    expectRect(turned.boundingBox(), -half, -half, half, half);
}

TEST_F(NodeTest, PositiveRotationTurnsClockwise)
{
    eng::Layer* layer = runLayer();
    auto* parent = layer->addChild(std::make_unique<Box>(eng::Size{100, 100}));
    parent->setPosition({500, 400});
    auto* child = parent->addChild(std::make_unique<Box>(eng::Size{10, 10}));
    child->setPosition({100, 50}); // right of the parent's centre, in its content space
    parent->setRotation(90);
    // Turned clockwise, a point to the right of the centre ends up below it.
    const eng::Rect box = child->worldBox();
    EXPECT_NEAR((box.x0 + box.x1) / 2, 500, 1e-3);
    EXPECT_NEAR((box.y0 + box.y1) / 2, 350, 1e-3);
}

TEST_F(NodeTest, WorldBoxComposesParentsAndCornerAnchoredGroups)
{
    eng::Layer* layer = runLayer();
    // A layer-like parent puts its corner at its position: children sit at offsets.
    auto* group = layer->addChild(std::make_unique<eng::Layer>());
    group->setPosition({2, 5});
    auto* sprite = group->addChild(std::make_unique<eng::Sprite>("CloseNormal.png"));
    sprite->setPosition({330, 360});
    const eng::Size size = sprite->contentSize();
    ASSERT_GT(size.width, 0);
    expectRect(sprite->worldBox(), 332 - size.width / 2, 365 - size.height / 2, 332 + size.width / 2,
               365 + size.height / 2);
    // The hit test of a point goes back through the same transform.
    const eng::Vec2 local = sprite->toLocal({332, 365});
    EXPECT_NEAR(local.x, size.width / 2, 1e-3);
    EXPECT_NEAR(local.y, size.height / 2, 1e-3);
}

TEST_F(NodeTest, LaterChildIsInFrontAtEqualZAndReorderMovesToFront)
{
    Box root({1, 1});
    auto* a = root.addChild(std::make_unique<Box>(eng::Size{1, 1}), 1);
    auto* b = root.addChild(std::make_unique<Box>(eng::Size{1, 1}), 1);
    auto* back = root.addChild(std::make_unique<Box>(eng::Size{1, 1}), -1);
    auto* front = root.addChild(std::make_unique<Box>(eng::Size{1, 1}), 20);
    auto order = [&] {
        std::vector<eng::Node*> nodes;
        for (const auto& child : root.children()) nodes.push_back(child.get());
        return nodes;
    };
    EXPECT_EQ(order(), (std::vector<eng::Node*>{back, a, b, front}));
    a->setZ(1); // reordered: now the latest of its z
    EXPECT_EQ(order(), (std::vector<eng::Node*>{back, b, a, front}));
    b->setZ(25);
    EXPECT_EQ(order(), (std::vector<eng::Node*>{back, a, front, b}));
}

TEST_F(NodeTest, MissingPictureBecomesAPlaceholderReportedOnce)
{
    std::vector<std::string> diags;
    eng::setDiagSink([&](std::string_view line) { diags.emplace_back(line); });
    eng::Sprite first("No_such_picture.png");
    eng::Sprite second("No_such_picture.png");
    eng::setDiagSink({});
    EXPECT_EQ(first.contentSize(), eng::kPlaceholderPictureSize);
    EXPECT_EQ(second.contentSize(), eng::kPlaceholderPictureSize);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_NE(diags[0].find("[assets]"), std::string::npos);
    EXPECT_NE(diags[0].find("No_such_picture.png"), std::string::npos);
}

} // namespace
