// Real time to game steps: time owed carries over between turns, a stall owes at most
// four frames, and a stopped loop (or a page whose first frame is not shown yet)
// owes nothing, so it does not catch up in a burst when it starts again; a scene change
// the backend holds stops the steps.
#include "EngineFixture.hpp"
#include "engine/backend/FramePacer.hpp"

namespace {

class FramePacerTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        runLayer();
        director().setFrameInterval(1.0 / 60);
    }
    eng::Ticks interval() { return director().frameInterval(); }
    eng::FramePacer pacer;
};

TEST_F(FramePacerTest, StepsWhatIsOwedAndNoMoreThanFourFramesOfAStall)
{
    struct Turn {
        double frames; // real time since the last turn, in frame intervals
        long steps;
    };
    const Turn turns[] = {
        {0.5, 0}, {0.5, 1},   // owed time carries over to the next turn
        {2.5, 2}, {0.5, 1},   // and so does the rest of a long one
        {10, 4},  {0.99, 0},  // a stall owes four frames, and nothing of it is left
        {0.01, 1},
    };
    long total = 0;
    for (const Turn& turn : turns) {
        const auto elapsed = static_cast<eng::Ticks>(turn.frames * static_cast<double>(interval()) + 0.5);
        EXPECT_EQ(pacer.advance(director(), elapsed), turn.steps) << turn.frames << " frames";
        total += turn.steps;
        EXPECT_EQ(director().time(), total * interval());
    }
}

TEST_F(FramePacerTest, AStoppedLoopOrAHeldStartOwesNothing)
{
    EXPECT_EQ(pacer.advance(director(), interval() / 2), 0);
    director().stopFrameLoop();
    EXPECT_EQ(pacer.advance(director(), interval() * 3), 0);
    director().startFrameLoop();
    EXPECT_EQ(pacer.advance(director(), interval() * 3 / 4), 0) << "the half frame from before the stop was kept";
    EXPECT_EQ(pacer.advance(director(), interval() / 2, false), 0);
    EXPECT_EQ(pacer.advance(director(), interval() * 3 / 4), 0) << "time owed before the first frame was kept";
    EXPECT_EQ(director().time(), 0);
}

TEST_F(FramePacerTest, TheNextStepIsDueAfterWhatIsLeftOfTheInterval)
{
    pacer.advance(director(), interval() + interval() / 4);
    EXPECT_EQ(pacer.untilNextStep(director(), 0), interval() * 3 / 4);
    EXPECT_EQ(pacer.untilNextStep(director(), interval() / 2), interval() / 4);
    EXPECT_EQ(pacer.untilNextStep(director(), interval() * 2), 0);
}

// A step that asks for a scene the backend's gate holds is the last until it goes through.
TEST_F(FramePacerTest, NoStepWhileAChangeIsHeld)
{
    bool ready = false;
    director().setSceneGate([&](const eng::Scene&) { return ready; });
    director().runningScene()->screen()->scheduleOnce("leave", 1.0 / 60, [&](float) {
        auto scene = std::make_unique<eng::Scene>("Next");
        scene->addChild(std::make_unique<eng::Layer>());
        director().replaceScene(std::move(scene));
    });
    EXPECT_EQ(pacer.advance(director(), interval() * 4), 1);
    EXPECT_TRUE(director().hasPendingChange());
    EXPECT_EQ(pacer.advance(director(), interval() * 2), 0);
    ready = true;
    director().applyPendingChange();
    EXPECT_EQ(director().runningScene()->className(), "Next");
    EXPECT_EQ(pacer.advance(director(), interval()), 1);
}

TEST_F(FramePacerTest, NoStepAfterTheGameEnded)
{
    director().end();
    EXPECT_EQ(pacer.advance(director(), interval() * 3), 0);
}

} // namespace
