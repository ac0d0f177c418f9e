// Actions: exact end values, easing end points, zero-length steps, sequences that do
// not drift, and several actions on one node.
#include "engine/scene/Action.hpp"

#include "EngineFixture.hpp"

namespace {

class ActionTest : public enginetest::EngineTest {};

TEST_F(ActionTest, ActionsEndExactlyAtTheirTargets)
{
    eng::Layer* layer = runLayer();
    struct Case {
        const char* what;
        std::function<eng::ActionPtr()> make;
        std::function<void(const eng::Node&)> check;
        // Counted at 60 frames a second: 0.7 s is 42. A zero-length action still needs 1.
        int frames; // when it must be done
    };
    // The loop starts each node at position (10, 20) and rotation 10, so turning by 360 must end
    // at 370 and the jump must come back to (10, 20). Results are compared exactly, so an action
    // has to set its target on its last step instead of stopping a rounding error away.
    const Case cases[] = {
        {"move", [] { return eng::moveTo(0.7, {510.3f, 300.7f}); },
         [](const eng::Node& n) { EXPECT_EQ(n.position(), (eng::Vec2{510.3f, 300.7f})); }, 42},
        {"jump back to its start", [] { return eng::jumpTo(1.0, {10, 20}, 30, 1); },
         [](const eng::Node& n) { EXPECT_EQ(n.position(), (eng::Vec2{10, 20})); }, 60},
        {"scale per axis", [] { return eng::scaleTo(0.1, 1.1f * 1.25f, 1.1f * 0.9375f); },
         [](const eng::Node& n) {
             EXPECT_EQ(n.scaleX(), 1.1f * 1.25f);
             EXPECT_EQ(n.scaleY(), 1.1f * 0.9375f);
         }, 6},
        {"rotate by", [] { return eng::rotateBy(0.5, 360); },
         [](const eng::Node& n) { EXPECT_EQ(n.rotation(), 370.0f); }, 30},
        {"fade out", [] { return eng::fadeOut(0.0); },
         [](const eng::Node& n) { EXPECT_EQ(n.opacity(), 0); }, 1},
        {"eased move", [] { return eng::ActionPtr(eng::easedBackInOut(eng::moveToTimed(1.5, {480, 618}))); },
         [](const eng::Node& n) { EXPECT_EQ(n.position(), (eng::Vec2{480, 618})); }, 90},
        {"orbit flip faces front again", [] { return eng::orbitFlip({}); },
         [](const eng::Node& n) { EXPECT_EQ(n.flipAngle(), 0.0f); }, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case, so runningActions() counts that case's action alone.
        auto* node = layer->addChild(std::make_unique<eng::Layer>());
        node->setPosition({10, 20});
        node->setRotation(10);
        node->runAction(c.make());
        // One frame short of the end: 41 for the 0.7 s move, and none at all for the zero-length
        // fade, which must still be waiting for its first update.
        frames(c.frames - 1);
        EXPECT_EQ(node->runningActions(), 1u) << "finished a frame early";
        frames(1);
        EXPECT_EQ(node->runningActions(), 0u);
        c.check(*node);
    }
}

TEST_F(ActionTest, JumpRisesToItsHeightHalfwayThroughEachJump)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    node->setPosition({0, 100});
    // 0.2 s is 12 frames, so each of the two jumps takes 6 and peaks after 3, at 100 + 20 = 120.
    node->runAction(eng::jumpTo(0.2, {0, 100}, 20, 2));
    frames(3); // a quarter: the top of the first jump
    EXPECT_NEAR(node->position().y, 120, 1e-3);
    frames(3); // halfway: between the jumps, on the line
    EXPECT_NEAR(node->position().y, 100, 1e-3);
}

TEST_F(ActionTest, EasingBackInOutKeepsItsEndPointsAndOvershoots)
{
    // The ends are compared exactly because an eased action lands on its target only if the curve
    // gives exactly 1 there; the midpoint is allowed rounding.
    EXPECT_EQ(eng::easeBackInOut(0.0), 0.0);
    EXPECT_EQ(eng::easeBackInOut(1.0), 1.0);
    EXPECT_NEAR(eng::easeBackInOut(0.5), 0.5, 1e-12);
    EXPECT_LT(eng::easeBackInOut(0.1), 0.0);  // pulls back first
    EXPECT_GT(eng::easeBackInOut(0.9), 1.0);  // overshoots before settling
}

TEST_F(ActionTest, EasedMoveOvershootsAtBothEndsAndLands)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    // 60 frames in all. After 6, t is 0.1 and the curve is below 0, so y must fall below its
    // start; at t = 0.8 it must be past 100. A move that clamped its progress to 0..1 would fail
    // both checks.
    node->runAction(eng::easedBackInOut(eng::moveToTimed(1.0, {0, 100})));
    frames(6);
    EXPECT_LT(node->position().y, 0.0f);
    frames(42); // t = 0.8
    EXPECT_NEAR(node->position().y, 100 * eng::easeBackInOut(0.8), 1e-3);
    EXPECT_GT(node->position().y, 100.0f);
    frames(12);
    EXPECT_EQ(node->position().y, 100.0f);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeSoStepsNeverDrift)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    // The grow-in: 0.1 s wait then six 0.1 s steps; 0.7 s = 42 frames exactly.
    node->setScale(0);
    node->runAction(eng::sequence(eng::wait(0.1), eng::scaleTo(0.1, 0.1f), eng::scaleTo(0.1, 0.3f),
                                  eng::scaleTo(0.1, 0.6f), eng::scaleTo(0.1, 0.9f), eng::scaleTo(0.1, 1.3f),
                                  eng::scaleTo(0.1, 1.0f)));
    // Each step takes 6 frames, so the wait ends at frame 6 and the scale steps end at 12, 18, 24,
    // 30, 36 and 42. If every step lost its part of a frame, the end would slip past 42.
    frames(6);
    EXPECT_EQ(node->scaleX(), 0.0f); // still waiting
    frames(6);
    EXPECT_EQ(node->scaleX(), 0.1f);
    // Frame 36, the end of the 1.3 step.
    frames(24);
    EXPECT_EQ(node->scaleX(), 1.3f);
    frames(5);
    EXPECT_EQ(node->runningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->scaleX(), 1.0f);
    EXPECT_EQ(node->runningActions(), 0u);
}

// A together() that ends inside a frame hands the rest of that frame to the next step:
// 0.025 s together (1.5 frames), then a 0.05 s move from 0 to 120.
TEST_F(ActionTest, TogetherHandsItsLeftoverTimeToTheNextStep)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    node->runAction(eng::sequence(eng::together(eng::scaleTo(0.025, 2.0f), eng::rotateBy(0.0125, 90)),
                                  eng::moveTo(0.05, {120, 0})));
    // The move covers 40 a frame. The together ends 1.5 frames in, leaving half of frame 2 for the
    // move: 20, then 60 and 100, and the last half frame reaches 120. Were the shorter rotation to
    // end the together, at 0.75 frames, row 2 would read 50.
    const std::pair<int, float> rows[] = {{1, 0.0f}, {2, 20.0f}, {3, 60.0f}, {4, 100.0f}, {5, 120.0f}};
    int at = 0;
    for (const auto& [frame, x] : rows) {
        SCOPED_TRACE(frame);
        // The rows hold frame numbers counted from the start, so only the difference from the last
        // row is run.
        frames(frame - at);
        at = frame;
        EXPECT_NEAR(node->position().x, x, 1e-3);
    }
    EXPECT_EQ(node->scaleX(), 2.0f);
    EXPECT_EQ(node->rotation(), 90.0f);
    EXPECT_EQ(node->runningActions(), 0u);
}

TEST_F(ActionTest, ZeroLengthStepCompletesOnTheNextUpdate)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    node->runAction(eng::moveTo(0, {5, 5}));
    // runAction() alone must not move the node, even for a zero-length action.
    EXPECT_EQ(node->position(), (eng::Vec2{0, 0}));
    frames(1);
    EXPECT_EQ(node->position(), (eng::Vec2{5, 5}));
    // After a wait, in the same update as the wait ends.
    node->runAction(eng::sequence(eng::wait(2.0), eng::moveTo(0, {9, 9})));
    // The wait is 120 frames: 119 leave the node alone, and the next one both ends the wait and
    // makes the move.
    frames(119);
    EXPECT_EQ(node->position(), (eng::Vec2{5, 5}));
    frames(1);
    EXPECT_EQ(node->position(), (eng::Vec2{9, 9}));
}

TEST_F(ActionTest, RepeatForeverAndTogetherKeepTheirRhythm)
{
    eng::Layer* layer = runLayer();
    auto* line = layer->addChild(std::make_unique<eng::Layer>());
    line->setPosition({510, 480});
    line->runAction(eng::repeatForever(eng::sequence(eng::moveTo(0.7, {510, 300}), eng::moveTo(0.7, {510, 480}))));
    // Each 0.7 s move is 42 frames. Seven of them end at the far point, y = 300, and the eighth
    // brings the line back to 480; exact values after that many turns show that no error builds
    // up.
    frames(42 * 7); // three and a half sweeps
    EXPECT_EQ(line->position().y, 300.0f);
    frames(42);
    EXPECT_EQ(line->position().y, 480.0f);
    EXPECT_EQ(line->runningActions(), 1u);

    auto* flyer = layer->addChild(std::make_unique<eng::Layer>());
    flyer->runAction(eng::together(eng::scaleTo(0.1, 1.1f), eng::rotateBy(0.5, 360), eng::moveTo(1.0, {200, -55})));
    // Frame 6 ends only the scale. The rotation ends at frame 30 and must hold 360, not wrap to 0,
    // until the move ends the group at frame 60.
    frames(6);
    EXPECT_EQ(flyer->scaleX(), 1.1f);
    frames(54);
    EXPECT_EQ(flyer->rotation(), 360.0f);
    EXPECT_EQ(flyer->position(), (eng::Vec2{200, -55}));
    EXPECT_EQ(flyer->runningActions(), 0u);
}

TEST_F(ActionTest, PositionActionsRunTogetherStack)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    node->setPosition({0, 100});
    // A hop in place while moving right: both show, and the move still lands.
    node->runAction(eng::together(eng::jumpTo(1.0, {0, 100}, 20, 1), eng::moveTo(1.0, {60, 100})));
    // Halfway the move gives x = 30 and the jump lifts y by 20. If either action wrote its own
    // position over the other's, x would be 0 or y would be 100.
    frames(30);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_NEAR(node->position().y, 120, 1e-3);
    frames(30);
    EXPECT_EQ(node->position(), (eng::Vec2{60, 100}));
}

TEST_F(ActionTest, SeparateMovesOnOneNodeLeaveItWhereTheLatestPutsIt)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    node->setPosition({200, -55});
    node->runAction(eng::sequence(eng::wait(2.0), eng::moveTo(0.5, {200, 55})));
    node->runAction(eng::sequence(eng::wait(2.0), eng::moveTo(0.5, {200, -55})));
    // Both waits end at frame 120 and both moves at 150. The second move starts at its own target,
    // so merely adding up the two changes would leave y at 55; -55 requires the action started
    // last to decide the end.
    frames(150);
    EXPECT_EQ(node->position(), (eng::Vec2{200, -55}));
}

TEST_F(ActionTest, ManyActionsRunOnOneNodeAtOnce)
{
    eng::Layer* layer = runLayer();
    auto* node = layer->addChild(std::make_unique<eng::Layer>());
    node->runAction(eng::moveTo(1.0, {100, 0}));
    node->runAction(eng::sequence(eng::wait(2.0), eng::moveTo(0, {200, -55})));
    node->runAction(eng::scaleTo(0.5, 2.0f));
    // The move and the scale are done by frame 60, while the sequence is still in its 120-frame
    // wait and must not have touched the position.
    frames(60);
    EXPECT_EQ(node->position(), (eng::Vec2{100, 0}));
    EXPECT_EQ(node->scaleX(), 2.0f);
    frames(60);
    EXPECT_EQ(node->position(), (eng::Vec2{200, -55}));
}

} // namespace
