// What a tap on the crime scene costs, through the real binary's runner: a find is
// worth 10 and a wrong touch costs 5, but a tap the player did not mean as a search (a
// second tap on an object still on its way to the strip, a tap on the more-games
// button, a drag that pans the zoomed scene) is never a miss.
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessBinary.hpp"
#include "MenuEvents.hpp"

namespace {

struct TouchRule {
    const char* name;
    const char* scene;
    const char* script; // played right after the level is built; ends with a state
    int score;          // Is_Level_Score at the end
    int found;          // rightcount at the end
    size_t misses;      // wrong touches charged
    size_t interstitials;
    const char* zoomX = ""; // where the zoomed scene's origin ends, "" at 1x
};

void PrintTo(const TouchRule& rule, std::ostream* out) { *out << rule.name; }

// Case 1 object 1 is centred at (374, 250) clear of every other object; (500, 300) is
// on none of case 1's. Zoomed 2x about its own centre, case 3's object 3 reaches under
// the more-games button (905..995 x 555..645, which does not zoom).
const TouchRule kRules[] = {
    {"AFindGainsTen", "Phase_1", "tap 374 250\n", 10, 1, 0, 0},
    {"AMissCostsFive", "Phase_1", "tap 500 300\n", -5, 0, 1, 0},
    {"ASecondTapAtOnceIsNothing", "Phase_1", "tap 374 250\ntap 374 250\n", 10, 1, 0, 0},
    {"ASecondTapDuringTheHopIsNothing", "Phase_1", "tap 374 250\nwait 0.5\ntap 374 250\n", 10, 1, 0, 0},
    // Parked below the strip, the object is no longer there: the spot is a miss again.
    {"TheSpotAfterTheObjectLeftIsAMiss", "Phase_1", "tap 374 250\nwait 2.5\ntap 374 250\n", 5, 1, 1, 0},
    {"TheButtonOverNoObjectIsNotAMiss", "Phase_1", "tap 950 600\n", 0, 0, 0, 1},
    {"TheButtonOverAnObjectStillFindsIt", "Phase_3", "pinch 873 581 2\ntap 915 590\n", 10, 1, 0, 1, "-873"},
    {"TheButtonOverAHoppingObjectIsNothing", "Phase_3", "pinch 873 581 2\ntap 915 590\ntap 915 590\n", 10, 1, 0, 2,
     "-873"},
    // Zoomed 2x about object 1 (the scene's origin at -374), a touch that wanders up to
    // the slop of 8 units is a tap where it began; one past it pans and is nothing.
    {"ZoomedATouchWithinTheSlopFinds", "Phase_1", "pinch 374 250 2\ndown 374 250\nmove 382 250\nup 382 250\n", 10, 1,
     0, 0, "-374"},
    {"ZoomedATouchWithinTheSlopMisses", "Phase_1", "pinch 374 250 2\ndown 500 300\nmove 500 308\nup 500 308\n", -5, 0,
     1, 0, "-374"},
    {"ZoomedADragPastTheSlopPans", "Phase_1", "pinch 374 250 2\ndown 374 250\nmove 383 250\nup 383 250\n", 0, 0, 0, 0,
     "-365"},
    {"ZoomedADragOverNothingPans", "Phase_1", "pinch 374 250 2\ndown 500 300\nmove 460 330\nmove 400 330\nup 400 330\n",
     0, 0, 0, 0, "-474"},
    // At 1x a touch is searched where it begins, however far it then goes.
    {"AtOneADragFindsWhereItBegan", "Phase_1", "down 374 250\nmove 474 250\nup 474 250\n", 10, 1, 0, 0},
    {"AtOneADragMissesWhereItBegan", "Phase_1", "down 500 300\nmove 600 300\nup 600 300\n", -5, 0, 1, 0},
    // Beside the frame: nothing at 1x; zoomed (about the left edge, the origin at 0) the
    // play area's rows go on there, through the zoom into the scene.
    {"AtOneBesideTheFrameIsNothing", "Phase_1", "tap -10 300\n", 0, 0, 0, 0},
    {"ZoomedBesideTheFrameIsTheScene", "Phase_1", "pinch 0 384 2\ntap -10 300\n", -5, 0, 1, 0, "0"},
    {"ZoomedBesideTheFrameTheHudRowsAreNot", "Phase_1", "pinch 0 384 2\ntap -10 700\n", 0, 0, 0, 0, "0"},
};

class TouchRules : public testing::TestWithParam<TouchRule> {};

TEST_P(TouchRules, ScoreOnlyWhatThePlayerMeant)
{
    const TouchRule& rule = GetParam();
    test::TempDir dir;
    const std::string script = dir.file("script.txt");
    std::ofstream(script) << rule.script << "state\n";
    const test::Outcome run = test::runHeadless(dir, script, dir.file("settings.txt"), std::string(" --scene ") + rule.scene);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> lines = test::linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    const std::string& state = lines.back();
    ASSERT_EQ(test::jsonField(state, "kind"), "state");
    EXPECT_EQ(test::jsonField(state, "Is_Level_Score"), std::to_string(rule.score));
    EXPECT_EQ(test::jsonField(state, "rightcount"), std::to_string(rule.found));
    EXPECT_EQ(test::jsonField(state, "x"), rule.zoomX);
    size_t misses = 0, interstitials = 0, finds = 0;
    for (const std::string& line : lines) {
        const std::string sig = test::signature(line);
        misses += sig.rfind("log Is_Level_1_Score_isNagative_Score=", 0) == 0 ? 1 : 0;
        finds += sig.rfind("log rightcount=", 0) == 0 ? 1 : 0;
        interstitials += sig == "bridge chartboost_interstitial" ? 1 : 0;
    }
    EXPECT_EQ(misses, rule.misses);
    EXPECT_EQ(finds, static_cast<size_t>(rule.found));
    EXPECT_EQ(interstitials, rule.interstitials);
}

INSTANTIATE_TEST_SUITE_P(Taps, TouchRules, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<TouchRule>& info) { return std::string(info.param.name); });

} // namespace
