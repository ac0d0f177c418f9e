// Touch dispatch: front first, swallowing, claims, buttons, removal and late listeners.
#include "engine/input/Touch.hpp"

#include "EngineFixture.hpp"
#include "engine/scene/Button.hpp"

namespace {

class TouchTest : public enginetest::EngineTest {};

// Keeps one entry per callback in call order, so a test can check who was called and in what
// sequence with a single comparison. The callbacks from def() hold a pointer to this object, so no
// touch may be sent to them once it is gone.
struct Recorder {
    std::vector<std::string> events;
    eng::TouchListenerDef def(const std::string& who, bool claims)
    {
        return {.began = [this, who, claims](const eng::Touch&) {
                    events.push_back(who + " began");
                    // The entry is written before the answer is given, so a listener that declines
                    // still shows up as asked. A declining listener should leave "began" and
                    // nothing else.
                    return claims;
                },
                .moved = [this, who](const eng::Touch&) { events.push_back(who + " moved"); },
                .ended = [this, who](const eng::Touch&) { events.push_back(who + " ended"); },
                .swallows = true};
    }
};

TEST_F(TouchTest, FrontmostListenerAsksFirstAndASwallowedTouchStopsThere)
{
    eng::Layer* layer = runLayer();
    auto* behind = layer->addChild(std::make_unique<eng::Layer>(), -1);
    auto* front = layer->addChild(std::make_unique<eng::Layer>(), 5);
    Recorder r;
    // Added as layer, behind, front, while the expected order is front, then layer. Neither the
    // order of adding nor its reverse gives that, so only the drawing order can pass.
    engine().touches().addListener(*layer, r.def("layer", true));
    engine().touches().addListener(*behind, r.def("behind", true));
    engine().touches().addListener(*front, r.def("front", false));
    engine().touches().touchBegan(0, {10, 10});
    // Same id as the touch that began, so it goes straight to the listener that claimed it. The
    // front child was asked but gets neither the move nor the end.
    engine().touches().touchMoved(0, {12, 10});
    engine().touches().touchEnded(0, {12, 10});
    // The front child declines, the layer (drawn after the child behind it) claims.
    EXPECT_EQ(r.events, (std::vector<std::string>{"front began", "layer began", "layer moved", "layer ended"}));
}

// A hidden node, or a node under a hidden parent, takes no touch: the listener behind
// it gets the touch instead.
TEST_F(TouchTest, HiddenNodeTakesNoTouch)
{
    // In both passes the same node, front, holds the listener; only the node that gets hidden
    // differs.
    for (const bool hideParent : {false, true}) {
        SCOPED_TRACE(hideParent ? "hidden parent" : "hidden node");
        eng::Layer* layer = runLayer();
        auto* parent = layer->addChild(std::make_unique<eng::Layer>(), 5);
        auto* front = parent->addChild(std::make_unique<eng::Layer>());
        Recorder r;
        engine().touches().addListener(*layer, r.def("behind", true));
        // This listener would claim and swallow the touch if it were asked, so any slip shows as
        // "front began" in place of the entries of the layer behind.
        engine().touches().addListener(*front, r.def("front", true));
        (hideParent ? static_cast<eng::Node*>(parent) : front)->setVisible(false);
        engine().touches().touchBegan(0, {10, 10});
        engine().touches().touchEnded(0, {10, 10});
        EXPECT_EQ(r.events, (std::vector<std::string>{"behind began", "behind ended"}));
    }
}

// A scene change asked for in a began handler ends that touch's dispatch: the
// listeners behind are not asked, even when the handler does not claim the touch.
TEST_F(TouchTest, SceneChangeInATouchHandlerEndsItsDispatch)
{
    eng::Layer* layer = runLayer("Old");
    auto* front = layer->addChild(std::make_unique<eng::Layer>(), 5);
    std::vector<std::string> events;
    engine().touches().addListener(*layer, {.began = [&](const eng::Touch&) {
                                                events.push_back("behind began");
                                                return true;
                                            },
                                            .swallows = true});
    engine().touches().addListener(*front, {.began = [&](const eng::Touch&) {
                                                events.push_back("front began");
                                                director().replaceScene(std::make_unique<eng::Scene>("New"));
                                                // Declining normally passes the touch on to the
                                                // layer, which would add "behind began". With that
                                                // entry absent, it must be the scene change that
                                                // stopped the dispatch.
                                                return false;
                                            },
                                            .swallows = true});
    engine().touches().touchBegan(0, {10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"front began"}));
    // Fatal on failure, because the next line dereferences the pointer. No frame is run and
    // applyPendingChange() is not called here: the new scene is already running when touchBegan()
    // returns.
    ASSERT_NE(director().runningScene(), nullptr);
    EXPECT_EQ(director().runningScene()->className(), "New");
}

TEST_F(TouchTest, RemovingEveryListenerSilencesThemButLaterOnesAnswer)
{
    eng::Layer* layer = runLayer();
    Recorder r;
    engine().touches().addListener(*layer, r.def("old", true));
    engine().touches().removeAllListeners();
    engine().touches().touchBegan(0, {1, 1});
    EXPECT_TRUE(r.events.empty());
    // The layer itself outlived the removal, so the same node can register again and be asked.
    engine().touches().addListener(*layer, r.def("new", true));
    engine().touches().touchBegan(0, {1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"new began"}));
}

TEST_F(TouchTest, ButtonRunsItsActionWhenTheTouchEndsOnIt)
{
    eng::Layer* layer = runLayer();
    Recorder r;
    engine().touches().addListener(*layer, r.def("layer", true));
    auto* group = layer->addChild(std::make_unique<eng::ButtonGroup>(), 20);
    group->setPosition({2, 5});
    int pressed = 0;
    auto* button = group->addButton(
        std::make_unique<eng::ImageButton>("Pause_Home.png", "Pause_Home.png", [&](eng::ImageButton&) { ++pressed; }));
    button->setPosition({330, 360});
    // Taken while the button still has its full scale, so the zero-scale case below taps the place
    // where the button was.
    const eng::Rect box = button->worldBox();
    const eng::Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    // The button's position counts from its group: 2 + 330 = 332.
    EXPECT_NEAR(centre.x, 332, 1e-3);

    struct Case {
        const char* what;
        eng::Vec2 down, up;
        float scale;
        int presses;
        bool layerGetsIt;
    };
    // The press needs both ends on the button, but the claim is settled at the start. Sliding off
    // presses nothing and still keeps the touch from the layer; a touch begun outside belongs to
    // the layer even if it ends on the button.
    const Case cases[] = {
        {"tap on it", centre, centre, 1, 1, false},
        {"slides off", centre, {900, 700}, 1, 0, false},
        {"begins beside it", {900, 700}, centre, 1, 0, true},
        {"scale zero cannot be hit", centre, centre, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pressed = 0;
        r.events.clear();
        button->setScale(c.scale);
        engine().touches().touchBegan(0, c.down);
        engine().touches().touchEnded(0, c.up);
        EXPECT_EQ(pressed, c.presses);
        EXPECT_EQ(!r.events.empty(), c.layerGetsIt);
    }
}

TEST_F(TouchTest, FrontmostButtonOfAGroupWinsAndActionlessPicturesStillTakeTouches)
{
    eng::Layer* layer = runLayer();
    Recorder r;
    engine().touches().addListener(*layer, r.def("layer", true));
    auto* group = layer->addChild(std::make_unique<eng::ButtonGroup>(), 20);
    std::vector<std::string> pressed;
    // Built without an action, and added first so that it lies behind the resume button.
    auto* panel = group->addButton(std::make_unique<eng::ImageButton>("Pause_Bg.png", "Pause_Bg.png"));
    panel->setPosition({512, 384});
    auto* resume = group->addButton(std::make_unique<eng::ImageButton>(
        "Pause_Resume.png", "Pause_Resume.png", [&](eng::ImageButton&) { pressed.push_back("resume"); }));
    resume->setPosition({330, 360});
    engine().touches().touchBegan(0, {330, 360});
    engine().touches().touchEnded(0, {330, 360});
    engine().touches().touchBegan(0, {512, 384}); // on the panel only
    engine().touches().touchEnded(0, {512, 384});
    EXPECT_EQ(pressed, (std::vector<std::string>{"resume"}));
    // Covers both taps: the layer behind the group was not asked about either.
    EXPECT_TRUE(r.events.empty()); // the panel took its touch
}

TEST_F(TouchTest, SuspendedAndFadingScenesTakeNoTouches)
{
    eng::Layer* level = runLayer("Level");
    Recorder r;
    engine().touches().addListener(*level, r.def("level", true));
    auto stacked = std::make_unique<eng::Scene>("Over");
    eng::Layer* over = stacked->addChild(std::make_unique<eng::Layer>());
    engine().touches().addListener(*over, r.def("over", true));
    // The push is only a request; applyPendingChange() carries it out without running a frame. The
    // pointer to the stacked layer stays good across the move, since only ownership of the scene
    // changes hands.
    director().pushScene(std::move(stacked));
    director().applyPendingChange();
    engine().touches().touchBegan(0, {1, 1});
    engine().touches().touchEnded(0, {1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"over began", "over ended"}));

    auto next = std::make_unique<eng::Scene>("Next");
    eng::Layer* nextLayer = next->addChild(std::make_unique<eng::Layer>());
    engine().touches().addListener(*nextLayer, r.def("next", true));
    director().replaceSceneWithFade(std::move(next), 1.0);
    director().applyPendingChange();
    r.events.clear();
    engine().touches().touchBegan(0, {1, 1}); // during the fade: dropped
    EXPECT_TRUE(r.events.empty());
    // 60 frames of 1/60 s make up the whole 1 s fade.
    frames(60);
    // The touch dropped during the fade is not delivered late: only this new one, under the same
    // id, is recorded.
    engine().touches().touchBegan(0, {1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"next began"}));
}

} // namespace
