// The zoom into the crime scene: taps find objects where they are drawn at 2x and 3x in
// every corner and miss beside them, the HUD neither moves nor lets a touch through to
// the scene, a find flies from where it is drawn, the hint pans its object into view,
// the resets, and a game at 1x that prints what it always did.
#include <cmath>

#include "LevelPlay.hpp"
#include "engine/input/Zoom.hpp"

namespace {

constexpr eng::Vec2 kFarCorners[] = {{1e5f, 1e5f}, {-1e5f, 1e5f}, {1e5f, -1e5f}, {-1e5f, -1e5f}};

eng::Rect playArea(const level::Phase& level)
{
    return {0, 135 * level.Scale_Y, 1024 * level.Scale_X, 625 * level.Scale_Y};
}

bool strictlyInside(const eng::Rect& area, eng::Vec2 p)
{
    return p.x > area.x0 && p.x < area.x1 && p.y > area.y0 && p.y < area.y1;
}

bool inAnyBox(const std::vector<eng::Rect>& boxes, eng::Vec2 p)
{
    return std::any_of(boxes.begin(), boxes.end(), [p](const eng::Rect& r) { return r.contains(p); });
}

// A point 3 units outside the box, on whichever side is clear of everything else.
std::optional<eng::Vec2> besideOf(const level::Phase& level, const eng::Rect& box, const std::vector<eng::Rect>& avoid)
{
    const eng::Vec2 c = test::centre(box);
    const eng::Vec2 sides[] = {{box.x1 + 3, c.y}, {box.x0 - 3, c.y}, {c.x, box.y1 + 3}, {c.x, box.y0 - 3}};
    for (const eng::Vec2 p : sides) {
        if (strictlyInside(playArea(level), p) && !inAnyBox(avoid, p)) return p;
    }
    return std::nullopt;
}

void zoomTo(test::Game& game, float scale, eng::Vec2 push)
{
    game.session().pinch({512, 384}, scale);
    game.session().pan(push);
}

struct HitCase {
    int caseNumber;
    float scale;
};

class ZoomedHits : public testing::TestWithParam<HitCase> {};

// Tests object k where it is drawn now, if its centre shows clear of the others: a tap
// just beside it is a miss, a tap on it finds it. True when it was tested.
bool tapBesideThenOn(test::Game& game, level::Phase& level, int k)
{
    if (k > 5 && !level.search().Is_Obj_Open(k)) return false;
    if (level.search().Is_Obj_Found(k) != 0) return false;
    const eng::Rect drawn = level.search().Finding_Obj_sp(k)->worldBox();
    EXPECT_NEAR(drawn.width(), level.search().Finding_Obj_sp(k)->boundingBox().width() * level.zoom().scale(), 0.01f);
    const std::vector<eng::Rect> others = test::obstacles(level, k);
    const eng::Vec2 at = test::centre(drawn);
    if (!strictlyInside(playArea(level), at) || inAnyBox(others, at)) return false;
    SCOPED_TRACE(k);
    if (const auto beside = besideOf(level, drawn, others)) {
        const int score = Is_Level_Score;
        game.tap(beside->x, beside->y);
        EXPECT_EQ(level.search().Is_Obj_Found(k), 0);
        EXPECT_EQ(Is_Level_Score, score - 5);
    }
    const int count = level.search().rightcount();
    game.tap(at.x, at.y);
    EXPECT_EQ(level.search().Is_Obj_Found(k), 123);
    EXPECT_EQ(level.search().rightcount(), count + 1);
    game.wait(2.1); // the found object has left for the panel strip
    return true;
}

// Pushed into each corner, then with each object brought to the middle, every object is
// found by a tap on its drawn centre and missed by a tap just beside it.
TEST_P(ZoomedHits, TapOnTheDrawnCentreFindsAndBesideMisses)
{
    const HitCase c = GetParam();
    test::Game game({.scene = "Phase_" + std::to_string(c.caseNumber)});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    game.session().pinch({512, 384}, c.scale);
    ASSERT_FLOAT_EQ(level->zoom().scale(), c.scale);
    int inCorners = 0;
    for (const eng::Vec2 push : kFarCorners) {
        SCOPED_TRACE(testing::Message() << "corner " << push.x << "," << push.y);
        game.session().pan(push);
        for (int k = 1; k <= level::kObjects; ++k) inCorners += tapBesideThenOn(game, *level, k) ? 1 : 0;
    }
    EXPECT_GE(inCorners, 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 1; k <= level::kObjects; ++k) {
            if (level->search().Is_Obj_Found(k) != 0) continue;
            const eng::Vec2 shown = test::centre(level->search().Finding_Obj_sp(k)->worldBox());
            game.session().pan({512 * level->Scale_X - shown.x, 380 * level->Scale_Y - shown.y});
            tapBesideThenOn(game, *level, k);
        }
    }
    EXPECT_EQ(level->search().rightcount(), 10);
    // Two seconds after the tenth find the scan covers the scene, at 1x.
    EXPECT_NE(level->scan().AV_Bg_sp(), nullptr);
    EXPECT_FALSE(level->zoom().isZoomed());
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomedHits,
                         testing::Values(HitCase{1, 2}, HitCase{1, 3}, HitCase{2, 2}, HitCase{3, 3}, HitCase{4, 2},
                                         HitCase{5, 3}),
                         [](const testing::TestParamInfo<HitCase>& info) {
                             return "case" + std::to_string(info.param.caseNumber) + "_at" +
                                    std::to_string(int(info.param.scale)) + "x";
                         });

// Only the scene moves: every strip, button, label and panel picture keeps its box, and
// a tap on the bottom strip over a zoomed object finds nothing and costs nothing.
TEST(ZoomedScene, TheHudStaysAndTakesItsOwnTouches)
{
    test::Game game({.scene = "Phase_1"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    const std::vector<const eng::Node*> hud = {
        level->Top_panal_sp(), level->Down_Panal_sp(), level->hints().Hint_item(), level->pauseMenu().Pause_item(), level->hints().Hint_Count_lbl(),
        level->clock().Time_lbl(), level->clock().Time_Count_lbl(), level->search().Score_lbl(), level->search().Score_Total_lbl(), level->Moregames_sp(),
        level->search().Panal_Obj_sp(1), level->search().Panal_Obj_sp(5), level->search().Panal_Obj_sp(6)};
    std::vector<eng::Rect> before;
    for (const eng::Node* node : hud) before.push_back(node->worldBox());
    const eng::Rect backdrop = level->Bg_sp()->worldBox();

    zoomTo(game, 2.5f, {-100, 60});
    for (size_t i = 0; i < hud.size(); ++i) {
        SCOPED_TRACE(hud[i]->name());
        const eng::Rect now = hud[i]->worldBox();
        EXPECT_EQ(now.x0, before[i].x0);
        EXPECT_EQ(now.y0, before[i].y0);
        EXPECT_EQ(now.x1, before[i].x1);
        EXPECT_EQ(now.y1, before[i].y1);
    }
    EXPECT_NEAR(level->Bg_sp()->worldBox().width(), backdrop.width() * 2.5f, 0.1f);
    // The strips and the more-games button are drawn over the zoomed scene, under the buttons.
    EXPECT_GT(level->Down_Panal_sp()->z(), level->Decorate_sp()->z());
    EXPECT_LT(level->Down_Panal_sp()->z(), level->hints().Hint_menu()->z());

    // An object pushed under the bottom strip: a tap there is the strip's, not the object's.
    // The hint button answers within its thumb-sized margin: taps there are its own.
    std::vector<eng::TouchTarget> hint;
    level->hints().Hint_menu()->touchTargets(hint);
    ASSERT_EQ(hint.size(), 1u);
    int under = 0;
    for (int k = 1; k <= 5; ++k) {
        const float y = 100 * level->Scale_Y;
        game.session().pan({0, y - test::centre(level->search().Finding_Obj_sp(k)->worldBox()).y});
        const eng::Rect drawn = level->search().Finding_Obj_sp(k)->worldBox();
        const eng::Vec2 at{test::centre(drawn).x, y};
        if (!drawn.contains(at) || hint[0].touch.contains(at)) continue;
        ++under;
        game.tap(at.x, at.y);
        EXPECT_EQ(level->search().Is_Obj_Found(k), 0);
    }
    EXPECT_GE(under, 1);
    EXPECT_EQ(Is_Level_Score, 0);
    // The hint button still answers where it is drawn.
    test::tapNode(game, level->hints().Hint_item());
    EXPECT_EQ(HINTS, 2);
}

// A find at 2.5x hops where the object is drawn, at the size it is drawn, lands in its
// panel slot, and its particles start there too.
TEST(ZoomedScene, AFindFliesFromWhereItIsDrawnToItsSlot)
{
    test::Game game({.scene = "Phase_1"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    zoomTo(game, 2.5f, {0, 0});
    eng::Sprite* object = level->search().Finding_Obj_sp(1);
    const eng::Vec2 shown = test::centre(object->worldBox());
    game.session().pan({512 - shown.x, 380 - shown.y});
    const eng::Rect drawn = object->worldBox();
    const float sx = object->scaleX();
    ASSERT_TRUE(strictlyInside(playArea(*level), test::centre(drawn)));
    const eng::Vec2 target = level->search().Panal_Obj_sp(1)->position();
    game.tap(test::centre(drawn).x, test::centre(drawn).y);
    ASSERT_EQ(level->search().Is_Obj_Found(1), 123);
    EXPECT_EQ(object->zoom(), nullptr);
    EXPECT_NEAR(object->position().x, test::centre(drawn).x, 0.01f);
    EXPECT_NEAR(object->position().y, test::centre(drawn).y, 0.01f);
    EXPECT_FLOAT_EQ(object->scaleX(), sx * 2.5f);
    EXPECT_EQ(level->search().Found_plist()->position(), object->position());
    // After the hop of 1 s, half way through the flight of 1 s: half way from where it
    // was drawn to the slot.
    game.wait(1.5);
    EXPECT_NEAR(object->position().x, (test::centre(drawn).x + target.x) / 2, 0.05f);
    EXPECT_NEAR(object->position().y, (test::centre(drawn).y + target.y) / 2, 0.05f);
    EXPECT_FLOAT_EQ(object->scaleX(), 1.1f);
    game.wait(0.6);
    EXPECT_EQ(object->position(), level->search().Panal_Down_Pos(1));
}

// Asked for in a far corner, the hint pans in 0.3 s until its object shows in the play area.
TEST(ZoomedScene, TheHintPansItsObjectIntoView)
{
    test::Game game({.scene = "Phase_3"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    const eng::Rect own = level->search().Finding_Obj_sp(1)->boundingBox();
    // Into the corner diagonally across from object 1.
    const eng::Vec2 push{test::centre(own).x < 512 ? -1e5f : 1e5f, test::centre(own).y < 384 ? -1e5f : 1e5f};
    zoomTo(game, 3, push);
    const eng::Rect area = playArea(*level);
    auto shows = [&] {
        const eng::Rect r = level->search().Finding_Obj_sp(1)->worldBox();
        return r.x0 >= area.x0 - 0.01f && r.x1 <= area.x1 + 0.01f && r.y0 >= area.y0 - 0.01f && r.y1 <= area.y1 + 0.01f;
    };
    ASSERT_FALSE(shows());
    test::tapNode(game, level->hints().Hint_item());
    const std::vector<const eng::ParticleSystem*> marks = test::particlesOf(*level, "Hint_plist.plist");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(level->zoom().holds(*marks[0]));
    game.frames(9);
    EXPECT_FALSE(shows());
    EXPECT_TRUE(level->zoom().isGliding());
    game.frames(9);
    EXPECT_TRUE(shows());
    EXPECT_FALSE(level->zoom().isGliding());
    EXPECT_FLOAT_EQ(level->zoom().scale(), 3);
}

// A popup is open while the game is paused: pinches and pans leave the scene alone.
TEST(ZoomedScene, NoZoomBehindThePausePopup)
{
    test::Game game({.scene = "Phase_2"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    test::tapNode(game, level->pauseMenu().Pause_item());
    zoomTo(game, 2, {50, 50});
    EXPECT_FALSE(level->zoom().isZoomed());
}

enum class Reset { GameOver, Scan, Restart, Home };

class ZoomReset : public testing::TestWithParam<Reset> {};

TEST_P(ZoomReset, BackToOneAndTheHudBackInItsPlace)
{
    test::Game game({.scene = "Phase_2"});
    auto* level = game.screen<level::Phase>();
    ASSERT_NE(level, nullptr);
    zoomTo(game, 2, {0, 0});
    ASSERT_TRUE(level->zoom().isZoomed());
    switch (GetParam()) {
    case Reset::GameOver:
        game.session().pinch({512, 384}, 0.5f);
        test::miss(game, *level);
        test::miss(game, *level);
        game.session().pinch({512, 384}, 2);
        game.wait(0.5);
        ASSERT_NE(level->Gameover_sp(), nullptr);
        break;
    case Reset::Scan:
        game.session().pinch({512, 384}, 0.5f);
        test::solve(game, *level);
        game.session().pinch({512, 384}, 2);
        game.wait(2.0);
        ASSERT_NE(level->scan().AV_Bg_sp(), nullptr);
        break;
    case Reset::Restart:
    case Reset::Home:
        test::tapNode(game, level->pauseMenu().Pause_item());
        test::tapNode(game, GetParam() == Reset::Restart ? level->pauseMenu().Pause_Restart_item() : level->pauseMenu().Pause_Home_item());
        // Case 2 fades: the level is still drawn for a second, and drawn at 1x.
        ASSERT_EQ(game.director().fadingOutScene()->screen(), level);
        break;
    }
    EXPECT_FALSE(level->zoom().isZoomed());
    EXPECT_EQ(level->Down_Panal_sp()->z(), 0);
    EXPECT_EQ(level->Moregames_sp()->z(), 0);
}

INSTANTIATE_TEST_SUITE_P(Each, ZoomReset, testing::Values(Reset::GameOver, Reset::Scan, Reset::Restart, Reset::Home));

// A pinch in and back out leaves the game exactly as it was: the same dump, no zoom in
// the state; zoomed in, the state says how far.
TEST(ZoomedScene, AtOneXTheRunnerPrintsWhatItAlwaysDid)
{
    auto play = [](bool pinch) {
        test::Game game({.scene = "Phase_4"});
        std::string zoomed;
        if (pinch) {
            game.session().pinch({300, 300}, 2);
            game.session().state();
            zoomed = game.lines().back();
            EXPECT_NE(zoomed.find("\"zoom\":{\"scale\":2,"), std::string::npos) << zoomed;
            game.session().pinch({700, 500}, 0.5f);
            game.session().pan({40, 40});
        }
        game.takeLines();
        auto* level = game.screen<level::Phase>();
        EXPECT_NE(level, nullptr);
        if (!level) return std::vector<std::string>{};
        test::findObject(game, *level, 2);
        test::miss(game, *level);
        game.wait(1.5);
        game.session().dump();
        game.session().state();
        return game.takeLines();
    };
    const std::vector<std::string> plain = play(false);
    const std::vector<std::string> pinched = play(true);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, pinched);
    EXPECT_EQ(pinched.back().find("zoom"), std::string::npos);
}

} // namespace
