// The pointer state machine both screens feed, and the drag rule of a zoomed scene:
// nothing reaches a scene during a fade or while a change is held, no touch stays open
// across a held change, and a drag past the slop pans where a touch within it taps.
#include "engine/input/PointerInput.hpp"

#include <cmath>

#include "EngineFixture.hpp"

namespace {

using Phase = eng::PointerInput::Phase;
using Button = eng::PointerInput::Button;

// What the layer's touch and gesture listeners saw, one line each.
struct Seen {
    std::vector<std::string> events;
    eng::Vec2 panned;
    bool takesDrags = false;

    void listen(eng::Engine& engine, eng::Node& node)
    {
        engine.touches().addListener(
            node, {.began = [this](const eng::Touch& t) { return log("began", t.location), true; },
                   .moved = [this](const eng::Touch& t) { log("moved", t.location); },
                   .ended = [this](const eng::Touch& t) { log("ended", t.location); },
                   .swallows = true});
        engine.touches().addGestureListener(node, {.zoomed = [this](eng::Vec2, float) { events.push_back("zoomed"); },
                                                   .panned = [this](eng::Vec2 d) { panned = panned + d; },
                                                   .takesDrags = [this] { return takesDrags; }});
    }
    void log(const char* what, eng::Vec2 at)
    {
        events.push_back(std::string(what) + " " + std::to_string(std::lround(at.x)) + "," +
                         std::to_string(std::lround(at.y)));
    }
};

class PointerInputTest : public enginetest::EngineTest {
protected:
    eng::PointerInput& pointer()
    {
        if (!m_pointer) m_pointer = std::make_unique<eng::PointerInput>(director(), engine().touches());
        return *m_pointer;
    }
    void TearDown() override
    {
        m_pointer.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<eng::PointerInput> m_pointer;
};

// A pinch of two fingers, a pan with the pan button, the wheel and a one-finger drag
// of a zoomed scene, all tried while the level fades in: none reaches it.
TEST_F(PointerInputTest, DuringAFadeNeitherAPinchNorAPanReachesTheScene)
{
    runLayer("Old");
    auto next = std::make_unique<eng::Scene>("Next");
    eng::Layer* layer = next->addChild(std::make_unique<eng::Layer>());
    Seen seen;
    seen.takesDrags = true;
    seen.listen(engine(), *layer);
    director().replaceSceneWithFade(std::move(next), 1.0);
    director().applyPendingChange();
    ASSERT_TRUE(director().isFading());

    pointer().finger(Phase::Began, 7, {400, 400}, true, 0);
    pointer().finger(Phase::Began, 8, {500, 400}, true, 10);
    pointer().finger(Phase::Moved, 8, {600, 450}, true, 20);
    pointer().finger(Phase::Ended, 7, {400, 400}, true, 30);
    pointer().finger(Phase::Ended, 8, {600, 450}, true, 30);
    pointer().mouse(Phase::Began, Button::Pan, {400, 400}, true);
    pointer().mouse(Phase::Moved, Button::Other, {460, 420}, true);
    pointer().mouse(Phase::Ended, Button::Pan, {460, 420}, true);
    pointer().wheel({400, 400}, 1.3f, true);
    engine().touches().touchBegan(0, {300, 300});
    engine().touches().touchMoved(0, {360, 300});
    engine().touches().touchEnded(0, {360, 300});

    EXPECT_TRUE(seen.events.empty());
    EXPECT_EQ(seen.panned, (eng::Vec2{0, 0}));
    frames(60);
    ASSERT_FALSE(director().isFading());
    pointer().wheel({400, 400}, 1.3f, true); // after the fade the same wheel zooms
    EXPECT_EQ(seen.events, (std::vector<std::string>{"zoomed"}));
}

// A finger or the left button down when a change is asked for and held (the page waits
// for the scene's pack), lifted before it goes through: the touch ends there, outside
// every button, and nothing of it is left open for the next scene.
TEST_F(PointerInputTest, ALiftWhileAChangeIsHeldEndsThatTouch)
{
    for (const bool isFinger : {true, false}) {
        SCOPED_TRACE(isFinger ? "finger" : "mouse");
        eng::Layer* layer = runLayer("Held");
        Seen seen;
        seen.listen(engine(), *layer);
        const auto press = [&](Phase phase, eng::Vec2 at) {
            if (isFinger) {
                pointer().finger(phase, 3, at, true, phase == Phase::Began ? 0 : 500);
            } else {
                pointer().mouse(phase, Button::Left, at, true);
            }
        };
        press(Phase::Began, {100, 100});
        pointer().poll(200); // a finger is held back for a gesture until then

        bool ready = false;
        director().setSceneGate([&](const eng::Scene&) { return ready; });
        director().replaceScene(std::make_unique<eng::Scene>("Next"));
        director().applyPendingChange();
        ASSERT_TRUE(director().hasPendingChange());
        press(Phase::Moved, {150, 100});
        press(Phase::Ended, {150, 100});
        press(Phase::Began, {200, 200}); // lost, as on a frozen screen
        press(Phase::Ended, {200, 200});

        EXPECT_EQ(seen.events, (std::vector<std::string>{"began 100,100", "ended -100000,-100000"}));
        ready = true;
        director().applyPendingChange();
        director().setSceneGate(nullptr);
        ASSERT_EQ(director().runningScene()->className(), "Next");
        m_pointer.reset();
    }
}

// Beside the frame only a scene zoomed in (one that takes drags) is touched.
TEST_F(PointerInputTest, BesideTheFrameOnlyAZoomedSceneIsTouched)
{
    eng::Layer* layer = runLayer();
    Seen seen;
    seen.listen(engine(), *layer);
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed" : "at 1x");
        seen.events.clear();
        seen.takesDrags = zoomed;
        pointer().mouse(Phase::Began, Button::Left, {-40, 300}, false);
        pointer().mouse(Phase::Ended, Button::Left, {-40, 300}, false);
        pointer().finger(Phase::Began, 5, {1070, 300}, false, 0);
        pointer().finger(Phase::Ended, 5, {1070, 300}, false, 10);
        pointer().wheel({-40, 300}, 1.5f, false);
        const std::vector<std::string> expected =
            zoomed ? std::vector<std::string>{"began -40,300", "ended -40,300", "began 1070,300", "ended 1070,300",
                                              "zoomed"}
                   : std::vector<std::string>{};
        EXPECT_EQ(seen.events, expected);
    }
}

struct Drag {
    const char* what;
    bool zoomed;
    eng::Vec2 by;               // from the touch's start to where it lifts
    std::vector<std::string> events;
    eng::Vec2 panned;
};

// The slop is 8 units (one a point) unless the screen says otherwise; the edge itself
// is still a tap.
TEST_F(PointerInputTest, ADragPastTheSlopPansAZoomedSceneAndATouchWithinItTaps)
{
    const Drag drags[] = {
        {"zoomed, still", true, {0, 0}, {"began 300,300", "ended 300,300"}, {}},
        {"zoomed, at the slop's edge", true, {8, 0}, {"began 300,300", "moved 308,300", "ended 308,300"}, {}},
        {"zoomed, just past it", true, {0, -8.1f}, {}, {0, -8.1f}},
        {"zoomed, a long diagonal", true, {60, 80}, {}, {60, 80}},
        {"at 1x, a long drag is a touch", false, {60, 80}, {"began 300,300", "moved 360,380", "ended 360,380"}, {}},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        eng::Layer* layer = runLayer();
        Seen seen;
        seen.takesDrags = d.zoomed;
        seen.listen(engine(), *layer);
        const eng::Vec2 start{300, 300};
        pointer().mouse(Phase::Began, Button::Left, start, true);
        // On its way in small steps, as a real drag arrives.
        for (int step = 1; step <= 4; ++step) {
            pointer().mouse(Phase::Moved, Button::Other, start + d.by * (static_cast<float>(step) / 4), true);
        }
        pointer().mouse(Phase::Ended, Button::Left, start + d.by, true);
        // At 1x the moves arrive one by one; only their last is looked at here.
        std::vector<std::string> events;
        for (const std::string& e : seen.events) {
            if (e.rfind("moved", 0) == 0 && !events.empty() && events.back().rfind("moved", 0) == 0) events.pop_back();
            events.push_back(e);
        }
        EXPECT_EQ(events, d.events);
        EXPECT_NEAR(seen.panned.x, d.panned.x, 1e-3);
        EXPECT_NEAR(seen.panned.y, d.panned.y, 1e-3);
        m_pointer.reset();
    }
}

// A phone's frame of 480 CSS px spans 1024 units: 8 px are about 17 units, so a drag of
// 16 units is still a tap there and one of 18 pans.
TEST_F(PointerInputTest, TheSlopFollowsTheScreensPoints)
{
    for (const float by : {16.0f, 18.0f}) {
        SCOPED_TRACE(by);
        eng::Layer* layer = runLayer();
        Seen seen;
        seen.takesDrags = true;
        seen.listen(engine(), *layer);
        pointer().setUnitsPerPoint(1024.0f / 480.0f);
        EXPECT_NEAR(engine().touches().dragSlop(), 17.07f, 0.01f);
        pointer().finger(Phase::Began, 1, {300, 300}, true, 0);
        pointer().finger(Phase::Moved, 1, {300 + by, 300}, true, 100);
        pointer().finger(Phase::Ended, 1, {300 + by, 300}, true, 120);
        EXPECT_EQ(seen.events.empty(), by > 17.07f);
        EXPECT_NEAR(seen.panned.x, by > 17.07f ? by : 0, 1e-3);
        m_pointer.reset();
    }
}

// A touch held for the drag rule whose scene stops taking drags before it lifts (a
// popup opened, the zoom back at 1x) is dropped, not delivered to what is there now.
TEST_F(PointerInputTest, AHeldTapIsDroppedWhenTheSceneStoppedTakingDrags)
{
    eng::Layer* layer = runLayer();
    Seen seen;
    seen.takesDrags = true;
    seen.listen(engine(), *layer);
    engine().touches().touchBegan(0, {300, 300});
    seen.takesDrags = false;
    engine().touches().touchEnded(0, {300, 300});
    EXPECT_TRUE(seen.events.empty());
    engine().touches().touchBegan(0, {300, 300}); // at 1x again: at once, as always
    EXPECT_EQ(seen.events, (std::vector<std::string>{"began 300,300"}));
}

} // namespace
