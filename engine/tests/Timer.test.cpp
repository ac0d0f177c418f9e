// Timers: exact firing frames, arming twice, stopping from inside, dying with the node,
// and the pause switch.
#include "EngineFixture.hpp"

namespace {

class TimerTest : public enginetest::EngineTest {};

TEST_F(TimerTest, TimersFireOnTheExactFrame)
{
    struct Case {
        double seconds;
        std::uint64_t frame; // at 1/60 s a frame
    };
    const Case cases[] = {{1.0, 60}, {0.5, 30}, {2.0, 120}, {2.5, 150}, {1.2, 72}, {5.0, 300}, {0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        eng::Layer* layer = runLayer();
        std::vector<std::uint64_t> fired;
        layer->scheduleOnce("once", c.seconds, [&](float) { fired.push_back(director().frame()); });
        const std::uint64_t start = director().frame();
        frames(400);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0] - start, c.frame);
    }
}

TEST_F(TimerTest, SixtySecondClockEndsOnFrame3600WithoutDrift)
{
    eng::Layer* layer = runLayer();
    int count = 60;
    std::uint64_t endFrame = 0;
    layer->scheduleRepeating("Show_time", 1.0, [&](float) {
        if (--count == 0) {
            endFrame = director().frame();
            layer->unschedule("Show_time"); // stops itself from inside its handler
        }
    });
    frames(4000);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(endFrame, 3600u);
    EXPECT_FALSE(layer->isScheduled("Show_time"));
}

TEST_F(TimerTest, ArmingAnArmedTimerChangesNothing)
{
    eng::Layer* layer = runLayer();
    std::vector<std::uint64_t> fired;
    auto handler = [&](float) { fired.push_back(director().frame()); };
    layer->scheduleOnce("Evidance_Find_call", 2.0, handler);
    frames(60);
    layer->scheduleOnce("Evidance_Find_call", 2.0, handler); // neither a second run nor later
    frames(200);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{120}));
    // Once it has run, the key can be armed again.
    layer->scheduleOnce("Evidance_Find_call", 1.0, handler);
    frames(60);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimerTest, TimerArmedInsideAHandlerCountsFromThatFrame)
{
    eng::Layer* layer = runLayer();
    std::uint64_t second = 0;
    layer->scheduleOnce("first", 1.0, [&](float) {
        layer->scheduleOnce("second", 1.0, [&](float) { second = director().frame(); });
    });
    frames(200);
    EXPECT_EQ(second, 120u);
}

// A handler that arms a timer on another node, drawn before or after its own: the new
// timer counts from the next frame either way, so a 1 s timer armed during frame 60
// fires in frame 120, not 119.
TEST_F(TimerTest, TimerArmedOnAnotherNodeDuringAFrameCountsFromTheNextFrame)
{
    for (const bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "the other node is visited first" : "the other node is visited later");
        eng::Layer* layer = runLayer();
        eng::Layer* first = layer->addChild(std::make_unique<eng::Layer>(), 0);
        eng::Layer* second = layer->addChild(std::make_unique<eng::Layer>(), 1);
        eng::Layer* arming = otherFirst ? second : first;
        eng::Layer* other = otherFirst ? first : second;
        const std::uint64_t start = director().frame();
        std::uint64_t fired = 0;
        arming->scheduleOnce("arm", 1.0, [&](float) {
            other->scheduleOnce("armed", 1.0, [&](float) { fired = director().frame() - start; });
        });
        frames(200);
        EXPECT_EQ(fired, 120u);
    }
}

TEST_F(TimerTest, TimersAndActionsDieWithTheirScene)
{
    eng::Layer* layer = runLayer("Old");
    int fired = 0;
    layer->scheduleOnce("late", 1.0, [&](float) { ++fired; });
    runLayer("New"); // replaces and destroys the old scene
    frames(120);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, PauseSwitchFreezesTimersAndActionsEverywhere)
{
    eng::Layer* layer = runLayer();
    int ticks = 0;
    layer->scheduleRepeating("tick", 1.0, [&](float) { ++ticks; });
    auto* mover = layer->addChild(std::make_unique<eng::Layer>());
    mover->runAction(eng::moveTo(2.0, {100, 0}));
    frames(30);
    director().setPaused(true);
    director().setPaused(true); // twice on is still on
    frames(600);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(mover->position().x, 25.0f);
    director().setPaused(false);
    frames(30); // the timer goes on from where it stood
    EXPECT_EQ(ticks, 1);
    frames(60);
    EXPECT_FLOAT_EQ(mover->position().x, 100.0f);
}

// A frame longer than a repeating timer's interval owes it every run it missed: one
// frame of 1/60 s and one of 2.5 s are five runs of a 0.5 s timer, and the 1/60 s over
// counts towards the next.
TEST_F(TimerTest, LongFrameOwesARepeatingTimerEveryMissedRun)
{
    eng::Layer* layer = runLayer();
    int runs = 0;
    layer->scheduleRepeating("tick", 0.5, [&](float) { ++runs; });
    frames(1);
    director().setFrameInterval(2.5);
    frames(1);
    EXPECT_EQ(runs, 5);
    director().setFrameInterval(1.0 / 60);
    frames(28);
    EXPECT_EQ(runs, 5);
    frames(1);
    EXPECT_EQ(runs, 6);
}

} // namespace
