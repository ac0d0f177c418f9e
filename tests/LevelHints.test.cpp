// Hints, the out-of-hints popup and the popups built over one another.
#include <algorithm>

#include "LevelPlay.hpp"

namespace {

// Reduces output lines to what matters for the hint count: the tail of each get_Hints write and
// every settings flush, in their order. Storing 2 and writing it out gives the two entries
// "value":2} and flush; writes of other keys are dropped.
std::vector<std::string> settingsOps(const std::vector<std::string>& lines)
{
    std::vector<std::string> ops;
    for (const std::string& line : lines) {
        if (line.find("\"kind\":\"settings\"") == std::string::npos) continue;
        if (line.find("\"op\":\"flush\"") != std::string::npos) ops.push_back("flush");
        else if (line.find("\"op\":\"write\",\"key\":\"get_Hints\"") != std::string::npos) ops.push_back(line.substr(line.find("\"value\":")));
    }
    return ops;
}

// Three presses reveal the first hidden object and store 2, 1, 0, each written out at
// once; the fourth opens the popup and spends, stores and plays nothing.
TEST(Hints, ThreeHintsThenThePopup)
{
    test::Game game({.scene = "Phase_2"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->hints().Hint_Count_lbl()->text(), "3");
    // Throws away the start-up lines, so that each later takeLines returns what one press
    // produced.
    game.takeLines();
    for (int left : {2, 1, 0}) {
        SCOPED_TRACE(left);
        test::tapNode(game, level->hints().Hint_item());
        const std::vector<std::string> fresh = game.takeLines();
        EXPECT_EQ(HINTS, left);
        EXPECT_EQ(level->hints().Hint_Count_lbl()->text(), std::to_string(left));
        // The whole list is compared, which fixes the order as well as the number: one write
        // followed by one flush, nothing before, between or after.
        EXPECT_EQ(settingsOps(fresh), (std::vector<std::string>{eng::formatString("\"value\":%d}", left), "flush"}));
        EXPECT_EQ(game.engine().settings().getInt("get_Hints"), left);
        const std::vector<const eng::ParticleSystem*> marks = test::particlesOf(*level, "Hint_plist.plist");
        // Marks stay on the level, so they add up: one with 2 hints left, three with 0 left. No
        // object has been found yet, which puts all of them on object 1.
        ASSERT_EQ(marks.size(), static_cast<size_t>(3 - left));
        EXPECT_EQ(marks.back()->position(), level->search().Finding_Obj_sp(1)->position());
        EXPECT_EQ(marks.back()->z(), 5);
        EXPECT_EQ(test::effectsPlayed(game).back(), "play_btn.mp3");
    }
    // The number of effects before the fourth press; an equal number afterwards proves that this
    // press was silent.
    const size_t effects = test::effectsPlayed(game).size();
    EXPECT_EQ(level->hints().Out_Of_Hint_menu(), nullptr);
    test::tapNode(game, level->hints().Hint_item());
    const std::vector<std::string> fresh = game.takeLines();
    EXPECT_EQ(HINTS, 0);
    EXPECT_EQ(level->hints().Hint_Count_lbl()->text(), "0");
    EXPECT_TRUE(settingsOps(fresh).empty());
    EXPECT_EQ(test::effectsPlayed(game).size(), effects);
    // The fourth press is logged like the others although it spends nothing. The log texts still
    // cover the whole test here, whatever takeLines has handed out.
    EXPECT_EQ(test::countOf(game.logTexts(), "Get_isHint_Click...."), 4u);
    EXPECT_EQ(test::particlesOf(*level, "Hint_plist.plist").size(), 3u);

    ASSERT_NE(level->hints().Out_Of_Hint_menu(), nullptr);
    EXPECT_EQ(level->hints().Out_Of_Hint_menu()->z(), 20);
    // The popup's Resume button is kept in the pause menu's member, not with the hints. The two
    // popups therefore share that member, and the one built last owns it.
    const eng::Node* const parts[] = {level->hints().Out_Of_Hint_item(), level->pauseMenu().Pause_Resume_item(), level->hints().Out_Of_Hint_Home_item()};
    const eng::Vec2 centres[] = {{514, 389}, {332, 365}, {667, 370}};
    // The parts grow past their size, 1.3 at 0.6 s, and settle at 1.0 at 0.7 s. Their centres are
    // checked only once they have settled.
    game.wait(0.6);
    for (const eng::Node* part : parts) EXPECT_FLOAT_EQ(part->scaleX(), 1.3f) << part->name();
    game.wait(0.1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(level->hints().Out_Of_Hint_menu()->children()[i].get(), parts[i]);
        EXPECT_FLOAT_EQ(parts[i]->scaleX(), 1.0f);
        const eng::Vec2 at = test::centre(parts[i]->worldBox());
        EXPECT_NEAR(at.x, centres[i].x, 0.01) << parts[i]->name();
        EXPECT_NEAR(at.y, centres[i].y, 0.01) << parts[i]->name();
    }
    // The popup neither pauses the game nor stops the clock or the search.
    EXPECT_FALSE(game.director().isPaused());
    // 0.6 + 0.1 + 0.3 makes one full second since the level began, so the clock has counted down
    // exactly once.
    game.wait(0.3);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:59");
    ASSERT_NO_FATAL_FAILURE(test::findObject(game, *level, 1));
    EXPECT_EQ(level->search().rightcount(), 1);
}

// The objects found before the hint is used, and the one that the hint must then mark.
struct RevealCase {
    std::vector<int> found;
    int revealed; // 0: nothing left to reveal
};

// The reveal marks the lowest-numbered object still hidden.
TEST(Hints, RevealMarksTheFirstObjectStillHidden)
{
    // The second row tells the rule from a mere count: with 1, 2 and 4 found, the count plus one
    // would be 4, which is already found, while the first gap is 3.
    const RevealCase cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3, 4, 5}, 6}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0}};
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.found.size() << " found");
        test::Game game({.scene = "Phase_1"});
        auto* level = game.screen<level::Phase>();
        ASSERT_NE(level, nullptr);
        for (int k : c.found) ASSERT_NO_FATAL_FAILURE(test::findObject(game, *level, k));
        ASSERT_EQ(level->search().rightcount(), static_cast<int>(c.found.size()));
        // With all ten found this press comes at the same instant as the last find, before the
        // scan cuts off touches. The hint is spent even then, with nothing to show for it, so the
        // checks on the count hold for every row.
        test::tapNode(game, level->hints().Hint_item());
        EXPECT_EQ(HINTS, 2);
        EXPECT_EQ(level->hints().Hint_Count_lbl()->text(), "2");
        const std::vector<const eng::ParticleSystem*> marks = test::particlesOf(*level, "Hint_plist.plist");
        if (c.revealed == 0) {
            EXPECT_TRUE(marks.empty());
            EXPECT_EQ(test::countOf(game.logTexts(), "no hint"), 1u);
        } else {
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0]->position(), level->search().Finding_Obj_sp(c.revealed)->position());
            EXPECT_EQ(test::countOf(game.logTexts(), "no hint"), 0u);
        }
    }
}

// Spends whatever hints are left and presses once more, which is the press that opens the popup.
// The loop relies on each press lowering HINTS. The final 0.7 s lets the buttons reach their
// resting size before a test taps them.
void openOutOfHintsPopup(test::Game& game, level::Phase& level)
{
    while (HINTS > 0) test::tapNode(game, level.hints().Hint_item());
    test::tapNode(game, level.hints().Hint_item());
    game.wait(0.7);
}

// What differs between the cases once the hints are gone: where the popup's Home leads and which
// sound its Resume plays.
struct OutOfHintsCase {
    const char* scene;
    bool stacksCaseSelection; // else Home leads to the main screen
    const char* resumeSound;
};

void PrintTo(const OutOfHintsCase& c, std::ostream* out) { *out << c.scene; }

class OutOfHints : public testing::TestWithParam<OutOfHintsCase> {};

// Resume closes the popup with the case's sound; Home stacks the case selection
// screen in case 1 and leads home in the others.
TEST_P(OutOfHints, ResumeThenHomeAsTheCaseSays)
{
    const OutOfHintsCase& c = GetParam();
    test::Game game({.scene = c.scene});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    const size_t start = game.lines().size();
    ASSERT_NO_FATAL_FAILURE(openOutOfHintsPopup(game, *level));
    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    EXPECT_EQ(test::countOf(game.logTexts(), "Hint_Resume_game"), 1u);
    EXPECT_EQ(test::effectsPlayed(game).back(), c.resumeSound);
    // The members have different pointer types, and a braced list needs a single one, hence the
    // casts to the common base.
    for (const eng::Node* part : {static_cast<const eng::Node*>(level->hints().Out_Of_Hint_item()),
                                  static_cast<const eng::Node*>(level->pauseMenu().Pause_Resume_item()),
                                  static_cast<const eng::Node*>(level->hints().Out_Of_Hint_Home_item())}) {
        // This game runs at the default size, so the place far outside the screen appears
        // unscaled.
        EXPECT_EQ(part->position(), (eng::Vec2{100000, 10000})) << part->name();
    }

    // A press with no hint left builds a new popup; its Home decides the way out.
    test::tapNode(game, level->hints().Hint_item());
    game.wait(0.7);
    // Read just before leaving, to be compared after the level has been suspended for five
    // seconds.
    const int clock = level->clock().Time_Count();
    test::tapNode(game, level->hints().Out_Of_Hint_Home_item());
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(test::effectsPlayed(game).back(), "Button.mp3");
    if (c.stacksCaseSelection) {
        EXPECT_EQ(test::countOf(game.logTexts(), "clickedHomePopup"), 0u);
        EXPECT_EQ(test::countLines(game, start, {"\"op\":\"push\"", "\"scene\":\"Level_Screen\""}), 1u);
        EXPECT_EQ(game.runningClass(), "Level_Screen");
        const std::vector<eng::Scene*> stack = game.director().sceneStack();
        // The level is kept, not destroyed: it is the second entry, beneath the running screen.
        // That is why its members can still be read below.
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack[1]->screen(), level);
        // Home in this case puts the parts at places of their own, all right of the 1024-wide
        // screen, and moves the menu too. Resume used 100000, 10000 for each part.
        EXPECT_EQ(level->hints().Out_Of_Hint_item()->position(), (eng::Vec2{1512, 384}));
        EXPECT_EQ(level->pauseMenu().Pause_Resume_item()->position(), (eng::Vec2{1500, 500}));
        EXPECT_EQ(level->hints().Out_Of_Hint_Home_item()->position(), (eng::Vec2{1500, 400}));
        EXPECT_EQ(level->hints().Out_Of_Hint_menu()->position(), (eng::Vec2{1111112, 5}));
        // Suspended below the stacked screen: the clock no longer runs.
        game.wait(5);
        EXPECT_EQ(level->clock().Time_Count(), clock);
        EXPECT_FALSE(level->isScheduled("gameover"));
    } else {
        EXPECT_EQ(test::countOf(game.logTexts(), "clickedHomePopup"), 1u);
        // The other cases must not leave the level waiting on the stack: they fade to the main
        // screen and push nothing.
        EXPECT_EQ(test::countLines(game, start, {"\"op\":\"push\""}), 0u);
        EXPECT_EQ(test::countLines(game, start, {"\"op\":\"fade\"", "\"scene\":\"MainScreen\""}), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfHints,
                         testing::Values(OutOfHintsCase{"Phase_1", true, "Button.mp3"},
                                         OutOfHintsCase{"Phase_2", false, "Button.mp3"},
                                         OutOfHintsCase{"Phase_3", false, "play_btn.mp3"},
                                         OutOfHintsCase{"Phase_4", false, "Button.mp3"},
                                         OutOfHintsCase{"Phase_5", false, "Button.mp3"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// A popup built over an open one takes over the members; closing it leaves the first
// one on screen, still answering.
TEST(Popups, OutOfHintsPopupBuiltTwice)
{
    test::Game game({.scene = "Phase_2"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(openOutOfHintsPopup(game, *level));
    // The second popup overwrites the members, so the parts of the first are reachable afterwards
    // only through these pointers.
    const eng::Node* firstPicture = level->hints().Out_Of_Hint_item();
    const eng::Node* firstResume = level->pauseMenu().Pause_Resume_item();
    const eng::Node* firstHome = level->hints().Out_Of_Hint_Home_item();
    const eng::Node* firstMenu = level->hints().Out_Of_Hint_menu();
    // The hints are already at 0 and the button still answers beside the open popup, so one more
    // press is enough to build the second.
    test::tapNode(game, level->hints().Hint_item());
    game.wait(0.7);
    EXPECT_NE(level->hints().Out_Of_Hint_item(), firstPicture);
    EXPECT_NE(level->pauseMenu().Pause_Resume_item(), firstResume);
    EXPECT_NE(level->hints().Out_Of_Hint_Home_item(), firstHome);
    EXPECT_NE(level->hints().Out_Of_Hint_menu(), firstMenu);

    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    // Resume works through the members and so moves the second popup; the first keeps its resting
    // places, 512, 384 for the picture and 330, 360 for Resume.
    EXPECT_EQ(level->pauseMenu().Pause_Resume_item()->position(), (eng::Vec2{100000, 10000}));
    EXPECT_EQ(firstPicture->position(), (eng::Vec2{512, 384}));
    EXPECT_EQ(firstResume->position(), (eng::Vec2{330, 360}));
    test::tapNode(game, firstResume);
    EXPECT_EQ(test::countOf(game.logTexts(), "Hint_Resume_game"), 2u);
    // The members still point at the second popup, so the first stays where it is.
    EXPECT_EQ(firstResume->position(), (eng::Vec2{330, 360}));
    // The Home button left over from the first popup still leads out of the level, as its log line
    // shows.
    test::tapNode(game, firstHome);
    EXPECT_EQ(test::countOf(game.logTexts(), "clickedHomePopup"), 1u);
}

TEST(Popups, PausePopupBuiltTwice)
{
    test::Game game({.scene = "Phase_4"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    test::tapNode(game, level->pauseMenu().Pause_item());
    // Kept before the second press, for the same reason as in the test above: the members are
    // about to change hands.
    const eng::Node* firstResume = level->pauseMenu().Pause_Resume_item();
    const eng::Node* firstMenu = level->pauseMenu().Pause_menu();
    // The pause button lies outside the popup's picture, so it still answers.
    test::tapNode(game, level->pauseMenu().Pause_item());
    EXPECT_EQ(test::countOf(game.logTexts(), "Pause_btn_click_Click...."), 2u);
    EXPECT_NE(level->pauseMenu().Pause_Resume_item(), firstResume);
    EXPECT_NE(level->pauseMenu().Pause_menu(), firstMenu);

    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    // One Resume is enough after two presses of Pause, so the pause is a switch and not a count.
    // The clock confirms it by running on a second later.
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(level->pauseMenu().Pause_Resume_item()->position(), (eng::Vec2{100000, 10000}));
    EXPECT_EQ(firstResume->position(), (eng::Vec2{330, 360}));
    game.wait(1);
    EXPECT_EQ(level->clock().Time_Count_lbl()->text(), "00:59");
    test::tapNode(game, firstResume);
    // The first popup's Resume still runs its handler, the second such line, but the handler again
    // moves what the members name and leaves the pressed button in place.
    EXPECT_EQ(test::countOf(game.logTexts(), "restartgame"), 2u);
    EXPECT_EQ(firstResume->position(), (eng::Vec2{330, 360}));
}

// The pause popup opened over the out-of-hints popup takes Pause_Resume_item: the
// out-of-hints Resume then moves its picture and Home away, but not itself.
TEST(Popups, PausePopupOverTheOutOfHintsPopupSharesTheResumeMember)
{
    test::Game game({.scene = "Phase_2"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(openOutOfHintsPopup(game, *level));
    // Taken before the pause popup replaces the member; it is the only way left to press the
    // out-of-hints Resume.
    eng::ImageButton* hintResume = level->pauseMenu().Pause_Resume_item();
    test::tapNode(game, level->pauseMenu().Pause_item());
    ASSERT_TRUE(game.director().isPaused());
    ASSERT_NE(level->pauseMenu().Pause_Resume_item(), hintResume);
    // Closes the pause popup first. That lifts the pause and clears its parts away from the
    // out-of-hints popup, whose own Resume is tapped next.
    test::tapNode(game, level->pauseMenu().Pause_Resume_item());
    EXPECT_FALSE(game.director().isPaused());
    EXPECT_EQ(level->pauseMenu().Pause_Bg_item()->position(), (eng::Vec2{100000, 10000}));

    test::tapNode(game, hintResume);
    EXPECT_EQ(test::countOf(game.logTexts(), "Hint_Resume_game"), 1u);
    EXPECT_EQ(level->hints().Out_Of_Hint_item()->position(), (eng::Vec2{100000, 10000}));
    EXPECT_EQ(level->hints().Out_Of_Hint_Home_item()->position(), (eng::Vec2{100000, 10000}));
    // The shared member names the pause popup's Resume, which is already far outside, so this
    // button keeps its place at 330, 360 while the rest of its popup is gone.
    EXPECT_EQ(hintResume->position(), (eng::Vec2{330, 360}));
}

} // namespace
