// Fingers as touches and gestures: the 80 ms window, held fingers, quick taps, the
// pinch and the pan, and fingers lifted after a gesture.
#include "engine/input/FingerGestures.hpp"

#include <string>
#include <vector>

#include "EngineFixture.hpp"

namespace {

using enginetest::EngineTest;

// Feeds finger events with made-up times in milliseconds into FingerGestures and records what
// reaches the listeners behind it. Fingers go in through down, moved, up and cancel; what comes
// out is either touches, kept as text in events, or gestures, kept in zooms and pans. No clock
// runs here: time passes only through the times handed in, with poll standing for a moment at
// which no finger does anything.
class FingerGesturesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        eng::Layer* layer = runLayer();
        // Makes entries such as "began 1 100,200": the number is the id of the delivered touch,
        // not the finger's own, so finger 11 can arrive as 1.
        auto name = [](const char* what, const eng::Touch& t) {
            return std::string(what) + " " + std::to_string(t.id) + " " + std::to_string(int(t.location.x)) + "," +
                   std::to_string(int(t.location.y));
        };
        engine().touches().addListener(
            *layer, {.began = [this, name](const eng::Touch& t) { events.push_back(name("began", t)); return true; },
                     .moved = [this, name](const eng::Touch& t) { events.push_back(name("moved", t)); },
                     .ended = [this, name](const eng::Touch& t) { events.push_back(name("ended", t)); }});
        engine().touches().addGestureListener(
            *layer, {.zoomed = [this](eng::Vec2 focus, float factor) { zooms.push_back({focus, factor}); },
                     .panned = [this](eng::Vec2 delta) { pans.push_back(delta); }});
        fingers = std::make_unique<eng::FingerGestures>(engine().touches());
    }

    struct ZoomCall {
        eng::Vec2 focus;
        float factor;
    };
    std::vector<std::string> events;
    std::vector<ZoomCall> zooms;
    std::vector<eng::Vec2> pans;
    std::unique_ptr<eng::FingerGestures> fingers;
};

TEST_F(FingerGesturesTest, ASecondFingerWithinTheWindowMakesAGestureAndAfterItTwoTouches)
{
    struct Case {
        double secondAt;
        bool gesture;
    } cases[] = {{0, true}, {79, true}, {80, true}, {81, false}, {200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondAt);
        events.clear();
        // Starts the rounds at 1000, 2000 and so on, past the poll at t0 + 500 of the round
        // before, so time never runs backwards. The index comes from the address of c, which must
        // therefore stay a reference into the array.
        const double t0 = 1000 * (1 + &c - cases);
        fingers->down(11, {100, 200}, t0);
        fingers->down(12, {300, 200}, t0 + c.secondAt);
        fingers->moved(12, {340, 200}, t0 + c.secondAt + 10);
        fingers->up(11, {100, 200}, t0 + c.secondAt + 20);
        fingers->up(12, {340, 200}, t0 + c.secondAt + 30);
        fingers->poll(t0 + 500);
        if (c.gesture) {
            EXPECT_TRUE(events.empty());
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"began 1 100,200", "began 2 300,200", "moved 2 340,200",
                                                        "ended 1 100,200", "ended 2 340,200"}));
        }
    }
}

TEST_F(FingerGesturesTest, AHeldFingerIsDeliveredWithWhatItDidOnceItsWindowHasPassed)
{
    fingers->down(5, {100, 200}, 0);
    fingers->moved(5, {104, 200}, 30);
    // The window includes its last millisecond: at 80 the finger is still held, at 81 it is
    // delivered.
    fingers->poll(80);
    EXPECT_TRUE(events.empty());
    fingers->poll(81);
    EXPECT_EQ(events, (std::vector<std::string>{"began 1 100,200", "moved 1 104,200"}));
    fingers->moved(5, {110, 200}, 100);
    fingers->up(5, {110, 200}, 120);
    EXPECT_EQ(events.back(), "ended 1 110,200");
    EXPECT_EQ(events.size(), 4u);
}

// A quick tap need not wait for the window: its lift delivers it whole.
TEST_F(FingerGesturesTest, AQuickTapArrivesWholeWhenItLifts)
{
    fingers->down(5, {100, 200}, 0);
    EXPECT_TRUE(fingers->isHolding());
    fingers->up(5, {100, 200}, 40);
    EXPECT_EQ(events, (std::vector<std::string>{"began 1 100,200", "ended 1 100,200"}));
    EXPECT_TRUE(zooms.empty());
    // One the system takes away while it is held starts nothing.
    fingers->down(6, {100, 200}, 100);
    fingers->cancel(6, {-1, -1}, 120);
    // Finger 6 landed at 100, so its window ended at 180; had it still been held, it would appear
    // by now.
    fingers->poll(300);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(FingerGesturesTest, SpreadingZoomsAboutTheMiddleAndMovingTogetherPans)
{
    fingers->down(1, {400, 300}, 0);
    fingers->down(2, {600, 300}, 20);
    fingers->moved(2, {800, 300}, 40); // spread 200 -> 400, middle 500 -> 600
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(zooms[0].factor, 2.0f);
    EXPECT_EQ(zooms[0].focus, (eng::Vec2{600, 300}));
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_EQ(pans[0], (eng::Vec2{100, 0}));

    // The fingers move one at a time, so the spread first grows to about 403 and then returns to
    // 400, while the middle drops by 25 twice. Hence two small zooms that cancel out and two pans
    // to add up.
    fingers->moved(1, {400, 250}, 60);
    fingers->moved(2, {800, 250}, 60); // both down by 50: a pan, and the spread ends where it was
    float factor = 1;
    for (size_t i = 1; i < zooms.size(); ++i) factor *= zooms[i].factor;
    EXPECT_NEAR(factor, 1.0f, 1e-5f);
    ASSERT_EQ(pans.size(), 3u);
    EXPECT_FLOAT_EQ(pans[1].y + pans[2].y, -50.0f);
    EXPECT_TRUE(events.empty());
}

// After a gesture, the finger left down, a third finger and the ones that lift start
// nothing; the next finger on an empty screen is a touch again.
TEST_F(FingerGesturesTest, FingersLiftedAfterAGestureStartNothing)
{
    fingers->down(1, {400, 300}, 0);
    fingers->down(2, {600, 300}, 10);
    fingers->up(2, {600, 300}, 50);
    // Lands within 80 ms of finger 1, yet makes neither a touch nor a new gesture, since the
    // screen has not been empty since the last one.
    fingers->down(3, {700, 400}, 60);
    fingers->moved(1, {420, 300}, 300);
    fingers->poll(400);
    fingers->up(1, {420, 300}, 500);
    fingers->up(3, {700, 400}, 510);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(pans.empty());
    fingers->down(4, {10, 20}, 1000);
    fingers->up(4, {10, 20}, 1010);
    EXPECT_EQ(events, (std::vector<std::string>{"began 1 10,20", "ended 1 10,20"}));
}

TEST_F(FingerGesturesTest, AFingerLandingBesideATouchIsATouchAtOnce)
{
    fingers->down(1, {100, 100}, 0);
    fingers->poll(100);
    // The poll at 100 has already made finger 1 a touch, so this one is not held for a window of
    // its own and needs no poll to appear.
    fingers->down(2, {200, 100}, 110);
    EXPECT_EQ(events, (std::vector<std::string>{"began 1 100,100", "began 2 200,100"}));
    EXPECT_FALSE(fingers->isHolding());
}

} // namespace
