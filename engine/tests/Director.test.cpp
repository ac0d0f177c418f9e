// Scene changes: deferred replacement, the latest request winning, fades, stacking,
// and the frame loop switch.
#include "engine/scene/Director.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.hpp"

namespace {

// Steps a headless engine by hand and checks which scene runs, whose timers tick and when a
// requested change goes through. Each case gets its own engine from the fixture and starts its
// first scene with runLayer. A change asked for with replaceScene, replaceSceneWithFade or
// pushScene stays pending until applyPendingChange is called or stepped frames carry it out. Sixty
// stepped frames make one second of game time, so the tick counts are exact and depend on no real
// clock.
class DirectorTest : public enginetest::EngineTest {};

TEST_F(DirectorTest, ReplacementTakesEffectOnceTheHandlerReturns)
{
    eng::Layer* layer = runLayer("Old");
    std::string seenInside;
    int laterTimers = 0;
    // Scheduled before the other timer: the zero expected for laterTimers relies on this one
    // running first in the frame they share.
    layer->scheduleOnce("leave", 1.0, [&](float) {
        auto scene = std::make_unique<eng::Scene>("New");
        scene->addChild(std::make_unique<eng::Layer>());
        director().replaceScene(std::move(scene));
        seenInside = director().runningScene()->className(); // still the old one
    });
    // Due in the same frame, but its scene is gone by then.
    layer->scheduleOnce("same frame", 1.0, [&](float) { ++laterTimers; });
    frames(60);
    EXPECT_EQ(seenInside, "Old");
    EXPECT_EQ(director().runningScene()->className(), "New");
    EXPECT_EQ(laterTimers, 0);
}

TEST_F(DirectorTest, LatestRequestWins)
{
    runLayer("Start");
    // Both requests are made before either is applied, so the second has to displace the first
    // while that is still pending.
    for (const char* name : {"First", "Second"}) {
        auto scene = std::make_unique<eng::Scene>(name);
        scene->addChild(std::make_unique<eng::Layer>());
        director().replaceScene(std::move(scene));
    }
    director().applyPendingChange();
    EXPECT_EQ(director().runningScene()->className(), "Second");
    // A depth of one shows that neither Start nor First was left underneath.
    EXPECT_EQ(director().sceneStack().size(), 1u);
}

// A backend's gate holds a change (fade or push alike) until the scene's content is in;
// then it goes through as it would have, and a scene the gate does not know is never held.
TEST_F(DirectorTest, GateHoldsAChangeUntilItsSceneIsReady)
{
    runLayer("Start");
    std::set<std::string> ready{"Start"};
    std::vector<std::string> asked;
    director().setSceneGate([&](const eng::Scene& scene) {
        asked.push_back(scene.className());
        return ready.count(scene.className()) > 0;
    });
    auto request = [&](const char* name, int how) {
        auto scene = std::make_unique<eng::Scene>(name);
        scene->addChild(std::make_unique<eng::Layer>());
        if (how == 0) director().replaceScene(std::move(scene));
        else if (how == 1) director().replaceSceneWithFade(std::move(scene), 0.5);
        else director().pushScene(std::move(scene));
    };
    for (int how = 0; how < 3; ++how) {
        const std::string name = "Next" + std::to_string(how);
        request(name.c_str(), how);
        // Applied twice while the gate says no: the request must survive a refusal, and a second
        // try must not force it through.
        director().applyPendingChange();
        director().applyPendingChange();
        EXPECT_TRUE(director().hasPendingChange()) << name;
        EXPECT_NE(director().runningScene()->className(), name);
        EXPECT_FALSE(director().isFading());
        ready.insert(name);
        director().applyPendingChange();
        EXPECT_FALSE(director().hasPendingChange()) << name;
        EXPECT_EQ(director().runningScene()->className(), name);
        EXPECT_EQ(director().isFading(), how == 1) << name;
        // Sixty frames outlast the 0.5 s fade, so the next round can expect isFading to be false
        // while its own change waits.
        frames(60);
    }
    EXPECT_EQ(director().sceneStack().size(), 2u); // the push kept the one below
    // Two refused tries and the one that went through make three; the frames stepped during the
    // fade ask nothing more.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Next1"), 3);
}

TEST_F(DirectorTest, FadeRunsTheNewSceneAtOnceAndFreezesTheOldOnesTimers)
{
    eng::Layer* old = runLayer("Old");
    int oldTicks = 0;
    old->scheduleRepeating("tick", 0.1, [&](float) { ++oldTicks; });
    auto scene = std::make_unique<eng::Scene>("New");
    eng::Layer* fresh = scene->addChild(std::make_unique<eng::Layer>());
    int newTicks = 0;
    fresh->scheduleRepeating("tick", 0.1, [&](float) { ++newTicks; });
    auto* pulsing = old->addChild(std::make_unique<eng::Layer>());
    pulsing->runAction(eng::scaleTo(0.2, 1.1f));
    director().replaceSceneWithFade(std::move(scene), 1.0);
    director().applyPendingChange();
    EXPECT_TRUE(director().isFading());
    EXPECT_EQ(director().runningScene()->className(), "New");
    frames(30);
    // Thirty frames are 0.5 s: half of the 1.0 s fade, and five ticks of 0.1 s for the new scene,
    // whose timers count from the change on.
    EXPECT_NEAR(director().fadeProgress(), 0.5f, 1e-6);
    EXPECT_EQ(oldTicks, 0);
    EXPECT_EQ(newTicks, 5);
    EXPECT_EQ(pulsing->scaleX(), 1.1f); // the old scene's animation played on
    frames(30);
    EXPECT_FALSE(director().isFading());
    EXPECT_EQ(director().fadingOutScene(), nullptr);
}

TEST_F(DirectorTest, StackedSceneSuspendsTheOneBelow)
{
    eng::Layer* level = runLayer("Level");
    int levelTicks = 0;
    level->scheduleRepeating("Show_time", 1.0, [&](float) { ++levelTicks; });
    frames(60);
    auto over = std::make_unique<eng::Scene>("Level_Screen");
    over->addChild(std::make_unique<eng::Layer>());
    director().pushScene(std::move(over));
    director().applyPendingChange();
    // Ten seconds under the pushed scene add nothing to the one tick from before; a timer left
    // running would have reached 11.
    frames(600);
    EXPECT_EQ(levelTicks, 1);
    const auto stack = director().sceneStack();
    ASSERT_EQ(stack.size(), 2u);
    // The stack is listed from the top down, the running scene first.
    EXPECT_EQ(stack[0]->className(), "Level_Screen");
    EXPECT_EQ(stack[1]->className(), "Level");
}

TEST_F(DirectorTest, StoppedFrameLoopRunsNoFrames)
{
    eng::Layer* layer = runLayer();
    int ticks = 0;
    layer->scheduleRepeating("tick", 1.0, [&](float) { ++ticks; });
    director().stopFrameLoop();
    // stepFrame itself heeds the switch: these 600 calls neither raise the frame count nor bring
    // the timer closer, so it still needs a full 60 frames afterwards.
    frames(600);
    EXPECT_EQ(director().frame(), 0u);
    director().startFrameLoop();
    frames(60);
    EXPECT_EQ(ticks, 1);
}

// The screen stays on only while a scene that asks for it is played: not paused, not
// in the background, not under a stacked scene, not after the end.
TEST_F(DirectorTest, ScreenStaysOnWhileAnAskingSceneIsPlayed)
{
    runLayer("Level");
    EXPECT_FALSE(director().wantsScreenOn()) << "scenes do not ask by default";
    director().runningScene()->setKeepsScreenOn(true);
    EXPECT_TRUE(director().wantsScreenOn());
    director().setPaused(true);
    EXPECT_FALSE(director().wantsScreenOn());
    director().setPaused(false);
    director().stopFrameLoop();
    EXPECT_FALSE(director().wantsScreenOn());
    director().startFrameLoop();
    auto over = std::make_unique<eng::Scene>("Over");
    over->addChild(std::make_unique<eng::Layer>());
    director().pushScene(std::move(over));
    director().applyPendingChange();
    EXPECT_FALSE(director().wantsScreenOn()) << "the stacked scene does not ask";
    director().end();
    // The scene on top is made to ask, so that only the end of the game can account for the false
    // below.
    director().runningScene()->setKeepsScreenOn(true);
    EXPECT_FALSE(director().wantsScreenOn());
}

} // namespace
