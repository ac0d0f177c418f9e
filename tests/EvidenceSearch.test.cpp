// The evidence search: what one touch finds (chain rule, borders, opening of objects
// 6 to 10, found objects), the events of a find, flights and panel exchange, wrong
// touches and their score display, and the hand-over timers.
#include <string>
#include <vector>

#include "LevelPlay.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/Sprite.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

level::Phase* levelOf(test::Game& game)
{
    auto* layer = game.screen<level::Phase>();
    EXPECT_NE(layer, nullptr) << "running: " << game.runningClass();
    return layer;
}

// A JSON string field of an output line, or "".
std::string field(const std::string& line, const std::string& name)
{
    const std::string marker = "\"" + name + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    if (line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    return line.substr(at, line.find_first_of(",}", at) - at);
}

// The events since the last call, shortened: log texts as they are, the rest as
// "kind op [key value | file]". Diagnostics are left out.
std::vector<std::string> events(test::Game& game)
{
    std::vector<std::string> out;
    for (const std::string& line : game.takeLines()) {
        const std::string kind = field(line, "kind");
        if (kind == "log") {
            out.push_back(field(line, "text"));
        } else if (kind == "settings") {
            out.push_back("settings " + field(line, "op") + " " + field(line, "key") + " " + field(line, "value"));
        } else if (kind == "audio") {
            const std::string file = field(line, "file");
            out.push_back("audio " + field(line, "op") + (file.empty() ? "" : " " + file));
        } else if (kind != "diag") {
            out.push_back(kind + " " + field(line, "op"));
        }
    }
    return out;
}

eng::Vec2 centreOf(const eng::Node* node) { return test::centre(node->worldBox()); }

std::string touchEnded(eng::Vec2 at)
{
    return eng::formatString("Toched Ended...:Point(POSX*%3.0f,POSY*%3.0f)", at.x, at.y);
}

// Where object k can be tapped alone, or a failed test.
eng::Vec2 pointOn(const level::Phase& level, int k)
{
    const auto at = test::freePoint(level, level.search().Finding_Obj_sp(k)->worldBox(), test::obstacles(level, k));
    EXPECT_TRUE(at.has_value()) << "object " << k;
    return at.value_or(eng::Vec2{});
}

// --- One find -----------------------------------------------------------------

struct FindCase {
    int object;
    bool particleFirst;
    int particleZ;
    float flightScale;
    int opens; // 0: none
};

class OneFind : public testing::TestWithParam<FindCase> {};

// The log lines, the stored score and the sound of one find, in the object's order.
TEST_P(OneFind, RunsItsStepsInTheObjectsOrder)
{
    const FindCase& c = GetParam();
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    if (c.object > 5) test::findObject(game, *level, c.object - 5);
    const int before = level->search().rightcount();
    const int scoreBefore = Is_Level_Score;
    const eng::Vec2 at = pointOn(*level, c.object);
    events(game);
    game.tap(at.x, at.y);

    const std::string count = "rightcount=" + std::to_string(before + 1);
    const std::string score = std::to_string(scoreBefore + 10);
    const std::vector<std::string> animationAndScore = {
        "Set_All_Real_Object_Touch_Action....Get_Level_No==0", count, "Is_Level_1_Score=" + score,
        "settings write SET_LEVEL_SCORE " + score, "settings read SET_LEVEL_SCORE " + score,
        "Is_Level_Score===" + score};
    std::vector<std::string> expected;
    if (c.particleFirst) expected.push_back("Touch_Right_Object_Plist");
    expected.insert(expected.end(), animationAndScore.begin(), animationAndScore.end());
    if (!c.particleFirst) expected.push_back("Touch_Right_Object_Plist");
    expected.insert(expected.end(), {"audio effects_stop", "audio effect_play Right_object_Sound.mp3", touchEnded(at)});
    EXPECT_EQ(events(game), expected);

    EXPECT_EQ(level->search().Is_Obj_Found(c.object), 123);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(level->search().Is_Obj_Touched(k), k == c.object ? 1 : 0) << k;
    EXPECT_EQ(level->search().Is_Right_Touch(), 0);
    if (c.opens) {
        EXPECT_TRUE(level->search().Is_Obj_Open(c.opens));
    }
    EXPECT_EQ(level->search().Finding_Obj_sp(c.object)->z(), 12);
    ASSERT_NE(level->search().Found_plist(), nullptr);
    EXPECT_EQ(level->search().Found_plist()->z(), c.particleZ);
    EXPECT_EQ(level->search().Found_plist()->file(), "Object_Found_plist.plist");
    EXPECT_EQ(level->search().Found_plist()->position(), level->search().Finding_Obj_sp(c.object)->position());

    // At equal z the node added later is drawn in front.
    ASSERT_NE(level->search().Plus_Score_lbl(), nullptr);
    const auto& children = level->children();
    size_t particleAt = 0, labelAt = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == level->search().Found_plist()) particleAt = i;
        if (children[i].get() == level->search().Plus_Score_lbl()) labelAt = i;
    }
    if (c.particleZ == 10) {
        EXPECT_EQ(particleAt < labelAt, c.particleFirst);
    }

    game.wait(1.1);
    EXPECT_FLOAT_EQ(level->search().Finding_Obj_sp(c.object)->scaleX(), c.flightScale);
    EXPECT_FLOAT_EQ(level->search().Finding_Obj_sp(c.object)->scaleY(), c.flightScale);
}

INSTANTIATE_TEST_SUITE_P(Objects, OneFind,
                         testing::Values(FindCase{1, true, 20, 1.1f, 6}, FindCase{3, false, 20, 1.1f, 8},
                                         FindCase{4, false, 10, 1.1f, 9}, FindCase{5, true, 10, 1.5f, 10},
                                         FindCase{8, true, 10, 1.1f, 0}, FindCase{10, false, 10, 1.1f, 0}));

// The hop in place, the flight to panel picture k, parking below the strip, and the
// exchange of the panel pictures. On a double screen, to show what is absolute.
TEST(EvidenceSearch, FoundObjectHopsFliesAndParksWhileThePanelsExchange)
{
    test::Game game({.size = {2048, 1536}, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    eng::Sprite* object = level->search().Finding_Obj_sp(1);
    const eng::Vec2 home = object->position();
    test::findObject(game, *level, 1);

    game.wait(0.5);
    EXPECT_FLOAT_EQ(object->position().x, home.x);
    EXPECT_FLOAT_EQ(object->position().y, home.y + 30); // the top of the hop, not scaled
    EXPECT_FLOAT_EQ(object->scaleX(), 2.6f);
    game.wait(0.5);
    EXPECT_EQ(object->position(), home);
    game.wait(0.5);
    EXPECT_FLOAT_EQ(object->scaleX(), 1.1f);
    EXPECT_FLOAT_EQ(object->rotation(), 360);
    EXPECT_FLOAT_EQ(object->position().x, (home.x + 400) / 2);
    EXPECT_FLOAT_EQ(object->position().y, (home.y + 110) / 2);
    EXPECT_EQ(level->search().Panal_Obj_sp(1)->position(), (eng::Vec2{400, 110}));
    game.wait(0.5);
    EXPECT_EQ(object->position(), (eng::Vec2{400, -110})); // parked for good
    game.wait(0.25);
    EXPECT_FLOAT_EQ(level->search().Panal_Obj_sp(1)->position().y, 0);
    EXPECT_FLOAT_EQ(level->search().Panal_Obj_sp(6)->position().y, 0);
    game.wait(0.25);
    EXPECT_EQ(level->search().Panal_Obj_sp(1)->position(), (eng::Vec2{400, -110}));
    EXPECT_EQ(level->search().Panal_Obj_sp(6)->position(), (eng::Vec2{400, 110}));
    EXPECT_EQ(level->search().Found_plist()->position(), (eng::Vec2{400, -110}));
    game.wait(5);
    EXPECT_EQ(object->position(), (eng::Vec2{400, -110}));
    for (int k : {2, 3, 4, 5}) EXPECT_FLOAT_EQ(level->search().Panal_Obj_sp(k)->position().y, 110) << k;
    for (int k : {7, 8, 9, 10}) EXPECT_FLOAT_EQ(level->search().Panal_Obj_sp(k)->position().y, -110) << k;
}

// Object 6 found before its picture rose flies to where that picture is then:
// below the screen edge. Its column empties and nothing rises after it.
TEST(EvidenceSearch, ObjectSixFoundEarlyFliesToItsPictureBelowTheEdge)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    test::findObject(game, *level, 1);
    test::findObject(game, *level, 6);
    ASSERT_EQ(level->search().rightcount(), 2);
    game.wait(1.95);
    const float expectedY = 250 + (-55 - 250) * 0.95f;
    EXPECT_NEAR(level->search().Finding_Obj_sp(6)->position().y, expectedY, 0.01);
    game.wait(1);
    EXPECT_EQ(level->search().Panal_Obj_sp(6)->position(), (eng::Vec2{200, -55}));
    EXPECT_EQ(level->search().Finding_Obj_sp(6)->position(), (eng::Vec2{200, -55}));
}

// --- What a touch finds ---------------------------------------------------------

struct Placement {
    int object;
    eng::Vec2 at; // design point it is moved to before the tap
};

struct ChainCase {
    const char* name;
    std::vector<int> foundFirst; // found before, one tap each
    std::vector<Placement> stacked;
    std::vector<int> expectFound; // by the stacked tap
};

class ChainRule : public testing::TestWithParam<ChainCase> {};

// Objects are stacked on one point and tapped there once.
TEST_P(ChainRule, FindsWhatTheRuleAllows)
{
    const ChainCase& c = GetParam();
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    for (int k : c.foundFirst) test::findObject(game, *level, k);
    const int countBefore = level->search().rightcount();
    const int scoreBefore = Is_Level_Score;
    for (const Placement& p : c.stacked) level->search().Finding_Obj_sp(p.object)->setPosition(p.at);
    const eng::Vec2 tap = c.stacked.front().at;
    game.tap(tap.x, tap.y);

    const int found = static_cast<int>(c.expectFound.size());
    EXPECT_EQ(level->search().rightcount(), countBefore + found);
    EXPECT_EQ(Is_Level_Score, scoreBefore + 10 * found);
    const auto listed = [](const std::vector<int>& list, int k) { return std::count(list.begin(), list.end(), k) > 0; };
    for (const Placement& p : c.stacked) {
        const bool expected = listed(c.expectFound, p.object) || listed(c.foundFirst, p.object);
        EXPECT_EQ(level->search().Is_Obj_Found(p.object) == 123, expected) << "object " << p.object;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Touches, ChainRule,
    testing::Values(
        ChainCase{"OneAndTwoOnlyOne", {}, {{1, {500, 300}}, {2, {500, 300}}}, {1}},
        ChainCase{"ThreeAndFourOnlyThree", {}, {{4, {500, 300}}, {3, {500, 300}}}, {3}},
        ChainCase{"FourAndFiveBoth", {}, {{4, {700, 400}}, {5, {700, 400}}}, {4, 5}},
        ChainCase{"OneAndFiveBoth", {}, {{1, {700, 400}}, {5, {700, 400}}}, {1, 5}},
        ChainCase{"OpenSixAndSevenBoth", {1, 2}, {{6, {700, 400}}, {7, {700, 400}}}, {6, 7}},
        // One touch can find an object and the partner it opens.
        ChainCase{"TwoOpensSevenInTheSameTouch", {}, {{2, {700, 400}}, {7, {700, 400}}}, {2, 7}},
        ChainCase{"ClosedNineIsNotFound", {}, {{5, {700, 400}}, {9, {700, 400}}}, {5}},
        // A found object is out of the search: it no longer blocks the chain.
        ChainCase{"FoundOneLetsTwoBeFound", {1}, {{1, {500, 300}}, {2, {500, 300}}}, {2}}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

struct BorderCase {
    eng::Size size;
    float x, y; // design point
    bool costs;
};

class PlayAreaBorder : public testing::TestWithParam<BorderCase> {};

// On the border nothing happens but the end-of-touch line; just inside, a miss costs 5.
TEST_P(PlayAreaBorder, OnlyTouchesInsideCount)
{
    const BorderCase& c = GetParam();
    test::Game game({.size = c.size, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    const eng::Vec2 at{c.x * level->Scale_X, c.y * level->Scale_Y};
    events(game);
    game.tap(at.x, at.y);
    const std::vector<std::string> seen = events(game);
    if (c.costs) {
        EXPECT_EQ(Is_Level_Score, -5);
        EXPECT_EQ(test::countOf(seen, "Is_Level_1_Score_isNagative_Score=-5"), 1u);
    } else {
        EXPECT_EQ(seen, (std::vector<std::string>{touchEnded(at)}));
        EXPECT_EQ(Is_Level_Score, 0);
        EXPECT_EQ(level->search().Minus_Score_lbl(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, PlayAreaBorder,
    testing::Values(BorderCase{{1024, 768}, 500, 135, false}, BorderCase{{1024, 768}, 500, 625, false},
                    BorderCase{{1024, 768}, 500, 136, true}, BorderCase{{1024, 768}, 500, 624, true},
                    BorderCase{{1024, 768}, 0, 300, false}, BorderCase{{1024, 768}, 1024, 300, false},
                    BorderCase{{1024, 768}, 1, 300, true}, BorderCase{{1280, 720}, 500, 135, false},
                    BorderCase{{1280, 720}, 500, 136, true}, BorderCase{{2048, 1536}, 500, 625, false},
                    BorderCase{{2048, 1536}, 500, 624, true}));

// Object k + 5 is closed until object k is found: a touch on it costs 5 and leaves
// it where it is; the same touch afterwards finds it.
TEST(EvidenceSearch, ObjectsSixToTenOpenWithTheirPartners)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 5; ++k) {
        const int partner = k + 5;
        eng::Sprite* closed = level->search().Finding_Obj_sp(partner);
        const eng::Vec2 home = closed->position();
        const eng::Vec2 at = pointOn(*level, partner);
        const int score = Is_Level_Score;
        game.tap(at.x, at.y);
        EXPECT_EQ(Is_Level_Score, score - 5) << partner;
        EXPECT_EQ(level->search().Is_Obj_Found(partner), 0) << partner;
        game.wait(0.1);
        EXPECT_EQ(closed->position(), home) << partner;
        EXPECT_EQ(closed->runningActions(), 0u) << partner;

        test::findObject(game, *level, k);
        EXPECT_TRUE(level->search().Is_Obj_Open(partner));
        game.tap(at.x, at.y);
        EXPECT_EQ(level->search().Is_Obj_Found(partner), 123) << partner;
    }
    EXPECT_EQ(level->search().rightcount(), 10);
}

TEST(EvidenceSearch, MoregamesButtonAsksForAnInterstitialAndNeverCosts)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    events(game);
    game.tap(950, 630); // on the button, above the play area
    EXPECT_EQ(events(game), (std::vector<std::string>{"bridge chartboost_interstitial", touchEnded({950, 630})}));
    EXPECT_EQ(Is_Level_Score, 0);
    game.tap(950, 600); // on the button, inside the play area, on no object: not a miss
    EXPECT_EQ(events(game), (std::vector<std::string>{"bridge chartboost_interstitial", touchEnded({950, 600})}));
    EXPECT_EQ(Is_Level_Score, 0);
    EXPECT_EQ(level->search().Minus_Score_lbl(), nullptr);
}

// --- Scoring ----------------------------------------------------------------------

TEST(EvidenceSearch, WrongTouchAtZeroShowsTheTotalAgain)
{
    test::Game game({.size = {2048, 1536}, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    const eng::Vec2 at = *test::freePoint(*level, {800, 600, 1000, 800}, test::obstacles(*level, 0));
    events(game);
    game.tap(at.x, at.y);
    EXPECT_EQ(events(game), (std::vector<std::string>{"audio effects_stop", "audio effect_play Worg_object_Sound.mp3",
                                                      "Is_Level_1_Score_isNagative_Score=-5", touchEnded(at)}));
    EXPECT_TRUE(level->search().Score_Total_lbl()->isVisible());
    EXPECT_EQ(level->search().Score_Total_lbl()->text(), "00 / 100");
    EXPECT_FALSE(level->search().Score_Count_lbl()->isVisible());
    EXPECT_EQ(level->search().Score_Count_lbl()->text(), "-5/100");
}

// A find shows "%02d /100"; a miss after it "%02d/100" without the space.
TEST(EvidenceSearch, FindThenMissesRewriteTheLiveScore)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    struct Step {
        bool find;
        const char* live;
        bool liveShown;
    };
    const Step steps[] = {{true, "10 /100", true}, {false, "05/100", true}, {false, "00/100", false},
                          {true, "10 /100", true}};
    int object = 1;
    for (const Step& s : steps) {
        if (s.find) {
            test::findObject(game, *level, object++);
        } else {
            test::miss(game, *level);
        }
        EXPECT_EQ(level->search().Score_Count_lbl()->text(), s.live);
        EXPECT_EQ(level->search().Score_Count_lbl()->isVisible(), s.liveShown) << s.live;
        EXPECT_EQ(level->search().Score_Total_lbl()->isVisible(), !s.liveShown) << s.live;
    }
    EXPECT_EQ(level->search().Score_Total_lbl()->text(), "00 / 100");
}

// The floating labels are not scaled and rise by the vertical factor plus 50.
TEST(EvidenceSearch, FloatingLabelsRiseAndVanishButStay)
{
    test::Game game({.size = {2048, 1536}, .scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    const eng::Vec2 hit = pointOn(*level, 1);
    game.tap(hit.x, hit.y);
    test::miss(game, *level);
    eng::Label* first = level->search().Minus_Score_lbl();
    test::miss(game, *level);
    struct Floating {
        eng::Label* label;
        const char* text;
        eng::Color color;
    };
    const Floating floating[] = {{level->search().Plus_Score_lbl(), "+10", {255, 255, 0, 255}},
                                 {level->search().Minus_Score_lbl(), "-5", {255, 0, 0, 255}}};
    std::vector<eng::Vec2> starts;
    for (const Floating& f : floating) {
        ASSERT_NE(f.label, nullptr) << f.text;
        EXPECT_EQ(f.label->text(), f.text);
        EXPECT_EQ(f.label->font(), "COASBL_.TTF");
        EXPECT_FLOAT_EQ(f.label->fontSize(), 30);
        EXPECT_EQ(f.label->scaleX(), 1) << f.text;
        EXPECT_EQ(f.label->scaleY(), 1) << f.text;
        EXPECT_EQ(f.label->z(), 10) << f.text;
        EXPECT_EQ(f.label->color().r, f.color.r) << f.text;
        EXPECT_EQ(f.label->color().g, f.color.g) << f.text;
        EXPECT_EQ(f.label->color().b, f.color.b) << f.text;
        starts.push_back(f.label->position());
    }
    EXPECT_EQ(starts[0], hit);
    EXPECT_NE(first, level->search().Minus_Score_lbl());
    game.wait(0.5);
    for (size_t i = 0; i < 2; ++i) {
        eng::Label* label = floating[i].label;
        EXPECT_FLOAT_EQ(label->position().x, starts[i].x) << label->text();
        EXPECT_FLOAT_EQ(label->position().y, starts[i].y + 52) << label->text();
        EXPECT_EQ(label->opacity(), 0) << label->text();
        EXPECT_EQ(label->parent(), level) << label->text();
    }
    EXPECT_EQ(first->parent(), level);
    EXPECT_EQ(first->opacity(), 0);
}

// Two misses at the start: -10, the total display throughout, game over 0.5 s later.
TEST(EvidenceSearch, TwoMissesAtTheStartLoseTheLevelHalfASecondLater)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    test::miss(game, *level);
    EXPECT_EQ(Is_Level_Score, -5);
    EXPECT_FALSE(level->isScheduled("gameover"));
    EXPECT_TRUE(level->search().Score_Total_lbl()->isVisible());
    test::miss(game, *level);
    EXPECT_EQ(Is_Level_Score, -10);
    EXPECT_TRUE(level->isScheduled("gameover"));
    EXPECT_TRUE(level->search().Score_Total_lbl()->isVisible());
    EXPECT_EQ(level->search().Score_Total_lbl()->text(), "00 / 100");
    EXPECT_FALSE(level->search().Score_Count_lbl()->isVisible());

    game.wait(0.5 - kFrame);
    EXPECT_EQ(test::countOf(game.logTexts(), "gameover...."), 0u);
    game.frames(1);
    EXPECT_EQ(test::countOf(game.logTexts(), "gameover...."), 1u);
    EXPECT_FALSE(level->isScheduled("gameover"));
}

class TenthFind : public testing::TestWithParam<const char*> {};

// Every case can be solved by tapping its live boxes; the tenth find, and only it,
// logs "you win......" and arms the scan for 2 s later.
TEST_P(TenthFind, ArmsTheEvidenceScan)
{
    test::Game game({.scene = GetParam()});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 9; ++k) test::findObject(game, *level, k);
    EXPECT_EQ(level->search().rightcount(), 9);
    EXPECT_EQ(test::countOf(game.logTexts(), "you win......"), 0u);
    EXPECT_FALSE(level->isScheduled("Evidance_Find_call"));
    const eng::Vec2 at = pointOn(*level, 10);
    events(game);
    game.tap(at.x, at.y);
    const std::vector<std::string> seen = events(game);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "you win......");
    EXPECT_EQ(level->search().rightcount(), 10);
    EXPECT_EQ(Is_Level_Score, 100);
    EXPECT_TRUE(level->isScheduled("Evidance_Find_call"));
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(level->search().Is_Obj_Found(k), 123) << k;

    game.wait(2 - kFrame);
    EXPECT_EQ(test::countOf(game.logTexts(), "Evidance_Find_call...."), 0u);
    game.frames(1);
    EXPECT_EQ(test::countOf(game.logTexts(), "Evidance_Find_call...."), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TenthFind, testing::Values("Phase_1", "Phase_2", "Phase_3", "Phase_4", "Phase_5"));

// While the scan waits, each play-area touch logs "you win......" again and a miss
// still costs 5; the scan is not postponed.
TEST(EvidenceSearch, TouchesDuringTheWaitStillCountAsTouches)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    test::solve(game, *level);
    game.wait(1);
    test::miss(game, *level);
    EXPECT_EQ(test::countOf(game.logTexts(), "you win......"), 2u);
    EXPECT_EQ(Is_Level_Score, 95);
    game.wait(1);
    EXPECT_EQ(test::countOf(game.logTexts(), "Evidance_Find_call...."), 1u);
}

// --- Found objects are not found again ------------------------------------------------

// A second touch on the hopping or flying object finds nothing and costs nothing:
// no second count, score, animation, particle or sound, and no wrong touch.
TEST(EvidenceSearch, AFoundObjectIsNotFoundAgainDuringItsHopOrFlight)
{
    test::Game game({.scene = "Phase_1"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    eng::Sprite* object = level->search().Finding_Obj_sp(1);
    const eng::Vec2 at = pointOn(*level, 1);
    game.tap(at.x, at.y);
    const size_t panelActions = level->search().Panal_Obj_sp(6)->runningActions();

    for (double delay : {0.1, 1.2}) {
        game.wait(delay);
        const eng::Vec2 again = delay < 1 ? at : centreOf(object);
        ASSERT_TRUE(object->worldBox().contains(again)) << delay;
        const int score = Is_Level_Score;
        events(game);
        game.tap(again.x, again.y);
        const std::vector<std::string> seen = events(game);
        EXPECT_EQ(level->search().rightcount(), 1) << delay;
        EXPECT_EQ(Is_Level_Score, score) << delay;
        EXPECT_EQ(seen, (std::vector<std::string>{touchEnded(again)})) << delay;
    }
    EXPECT_EQ(test::particlesOf(*level, "Object_Found_plist.plist").size(), 1u);
    EXPECT_EQ(level->search().Minus_Score_lbl(), nullptr);
    EXPECT_EQ(level->search().Panal_Obj_sp(6)->runningActions(), panelActions);
    EXPECT_EQ(level->search().Plus_Score_lbl(), game.node("Plus_Score_lbl"));
}

// Each object tapped twice at once: the count goes 1 to 10 and never past it, so the
// tenth find still arms the scan.
TEST(EvidenceSearch, DoubleTapsNeverPushTheCountPastTen)
{
    test::Game game({.scene = "Phase_3"});
    level::Phase* level = levelOf(game);
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 10; ++k) {
        const eng::Vec2 at = pointOn(*level, k);
        game.tap(at.x, at.y);
        game.tap(at.x, at.y);
        EXPECT_EQ(level->search().rightcount(), k);
    }
    EXPECT_EQ(Is_Level_Score, 100); // the second taps land on hopping objects: never a miss
    EXPECT_TRUE(level->isScheduled("Evidance_Find_call"));
    EXPECT_EQ(test::countOf(game.logTexts(), "you win......"), 2u);
}

TEST(EvidenceSearch, TouchEndLineUsesThreeWideFields)
{
    test::Game game({.scene = "Phase_1"});
    game.tap(66.4f, 700);
    ASSERT_FALSE(game.logTexts().empty());
    EXPECT_EQ(game.logTexts().back(), "Toched Ended...:Point(POSX* 66,POSY*700)");
}

} // namespace
