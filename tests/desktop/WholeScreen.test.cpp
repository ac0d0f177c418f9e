// The whole window on screens of other shapes and densities: every screen reaches the
// window's edges through its wide paintings, popups keep their place and size relative
// to the frame, nothing beside the frame takes a touch, and an accelerated renderer
// presents only frames that changed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WindowHarness.hpp"
#include "engine/backend/ViewPlacement.hpp"
#include "level/Phase.hpp"
#include "screens/Level_Complite_Screen.hpp"

namespace {

using test::Pixels;
using test::Window;

// Case 1's objects at their catalogue centres, in the order in which they open.
const std::vector<eng::Vec2> kSolveCase1 = {{374, 250}, {206, 598}, {223, 394}, {21, 554}, {575, 439},
                                            {65, 250},  {558, 143}, {627, 610}, {162, 556}, {892, 298}};

struct Step {
    eng::Vec2 tap{-1, -1}; // a tap there, or (when x < 0) a wait
    double wait = 0;
};

std::vector<Step> solveCase1()
{
    std::vector<Step> steps;
    for (eng::Vec2 at : kSolveCase1) {
        steps.push_back({at, 0});
        steps.push_back({{-1, -1}, 0.3});
    }
    return steps;
}

std::vector<Step> join(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void play(Window& window, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (step.tap.x >= 0) window.tap(step.tap);
        else window.wait(step.wait);
    }
}

struct ScreenCase {
    const char* name;
    const char* scene; // "" for the start-up's own first screen
    std::vector<Step> steps;
};

// Through the menus, so that the jail and the case solved screen know their case.
const std::vector<Step> kToCase1 = {{{-1, -1}, 0.5}, {{509, 362}, 0}, {{-1, -1}, 0.5}, {{89, 541}, 0},
                                    {{-1, -1}, 1.5}, {{755, 290}, 0}, {{-1, -1}, 0.5}};

const ScreenCase kScreens[] = {
    {"title", "", {{{-1, -1}, 3}}},
    {"case_selection", "Level_Screen", {{{-1, -1}, 1}}},
    {"agency", "Select_File", {{{-1, -1}, 1}}},
    {"level_1", "Phase_1", {{{-1, -1}, 0.5}}},
    {"level_2", "Phase_2", {{{-1, -1}, 0.5}}},
    {"level_3", "Phase_3", {{{-1, -1}, 0.5}}},
    {"level_4", "Phase_4", {{{-1, -1}, 0.5}}},
    {"level_5", "Phase_5", {{{-1, -1}, 0.5}}},
    {"pause", "Phase_1", {{{-1, -1}, 0.5}, {{374, 250}, 0}, {{-1, -1}, 0.5}, {{948, 54}, 0}, {{-1, -1}, 0.5}}},
    {"evidence_scan", "Phase_1", join(join({{{-1, -1}, 0.5}}, solveCase1()), {{{-1, -1}, 4.5}})},
    {"jail", "", join(join(kToCase1, solveCase1()), {{{-1, -1}, 6.5}})},
    {"case_solved", "", join(join(kToCase1, solveCase1()), {{{-1, -1}, 9.5}})},
};

// Black: all three channels below 8, as the bars were.
double blackShare(const Pixels& pixels, int x0, int x1)
{
    long black = 0, all = 0;
    for (int y = 0; y < pixels.surface->h; ++y) {
        for (int x = x0; x < x1; ++x) {
            black += pixels.isBlack(x, y);
            ++all;
        }
    }
    return all ? double(black) / double(all) : 0;
}

// VELTRANE_SHOTS=DIR keeps each screenshot there, to be looked at.
void keep(const Pixels& pixels, const std::string& name)
{
    const char* dir = std::getenv("VELTRANE_SHOTS");
    if (dir && *dir) IMG_SavePNG(pixels.surface.get(), (std::string(dir) + "/" + name + ".png").c_str());
}

// A 16:9 window: beside the 4:3 frame every screen goes on in its wide paintings, so
// the sides are no blacker than the art.
TEST(WholeScreen, EveryScreenReachesTheWindowsEdges)
{
    for (const ScreenCase& c : kScreens) {
        Window window({.width = 1920, .height = 1080, .scene = c.scene});
        ASSERT_TRUE(window.started()) << c.name;
        ASSERT_TRUE(window.waitForDrawable({1920, 1080})) << c.name;
        play(window, c.steps);
        const Pixels pixels = read(window);
        ASSERT_TRUE(pixels.surface) << c.name;
        keep(pixels, std::string("window-1920x1080-") + c.name);
        const eng::WindowFit& fit = window.session().canvas().fit();
        ASSERT_EQ(fit.left, 240) << c.name;
        const double left = blackShare(pixels, 0, 240), right = blackShare(pixels, 1680, 1920);
        const double whole = blackShare(pixels, 0, 1920);
        std::printf("[ black    ] %-15s 1920x1080: %.2f%% of the window, %.2f%% left, %.2f%% right of the frame\n",
                    c.name, whole * 100, left * 100, right * 100);
        EXPECT_LT(left, 0.01) << c.name;
        EXPECT_LT(right, 0.01) << c.name;
    }
}

// Where a node is drawn, as a share of the frame: x and y of its box's corners.
struct Placed {
    float x0, y0, x1, y1;
};

Placed placedInFrame(Window& window, const eng::Node& node)
{
    const eng::WindowFit& fit = window.session().canvas().fit();
    const eng::Rect box = node.worldBox();
    const eng::Vec2 a = fit.toPixels({box.x0, box.y1}), b = fit.toPixels({box.x1, box.y0});
    return {(a.x - fit.left) / fit.width(), (a.y - fit.top) / fit.height(), (b.x - fit.left) / fit.width(),
            (b.y - fit.top) / fit.height()};
}

struct Layout {
    std::vector<std::pair<std::string, Placed>> nodes;
    float frameWidth = 0, frameHeight = 0; // pixels
};

// The game-over popup with its two buttons and the clock at 00:00 once they have
// grown in, and the GUILTY stamp once it has landed.
Layout layoutAt(int width, int height)
{
    Layout layout;
    {
        Window window({.width = width, .height = height, .scene = "Phase_1"});
        EXPECT_TRUE(window.started());
        EXPECT_TRUE(window.waitForDrawable({float(width), float(height)}));
        auto* phase = window.screen<level::Phase>();
        if (!phase) return layout;
        EXPECT_EQ(window.director().visibleSize(), eng::kFrameUnits);
        phase->clock().setSecondsLeft(1);
        window.wait(4);
        if (!phase->Gameover_sp() || !phase->pauseMenu().Pause_Restart_item() || !phase->pauseMenu().Pause_Home_item()) {
            ADD_FAILURE() << "no game-over popup at " << width << "x" << height;
            return layout;
        }
        layout.nodes.push_back({"game-over panel", placedInFrame(window, *phase->Gameover_sp())});
        layout.nodes.push_back({"Restart", placedInFrame(window, *phase->pauseMenu().Pause_Restart_item())});
        layout.nodes.push_back({"Home", placedInFrame(window, *phase->pauseMenu().Pause_Home_item())});
        layout.nodes.push_back({"clock 00:00", placedInFrame(window, *phase->clock().Time_Count_lbl())});
        layout.frameWidth = window.session().canvas().fit().width();
        layout.frameHeight = window.session().canvas().fit().height();
    }
    Window jail({.width = width, .height = height, .scene = "Level_Complite_Screen"});
    EXPECT_TRUE(jail.started());
    EXPECT_TRUE(jail.waitForDrawable({float(width), float(height)}));
    jail.wait(4);
    auto* screen = jail.screen<screens::Level_Complite_Screen>();
    if (screen && screen->Gulity_Type_sp) layout.nodes.push_back({"GUILTY stamp", placedInFrame(jail, *screen->Gulity_Type_sp)});
    return layout;
}

// On a 4:3 window larger than the design and on a 16:9 one of another density, each
// popup, button, stamp and the clock sits where it does at 1024x768, scaled with the
// frame, within a pixel.
TEST(WholeScreen, PopupsStampAndClockKeepTheirPlaceInTheFrame)
{
    const Layout reference = layoutAt(1024, 768);
    ASSERT_EQ(reference.nodes.size(), 5u);
    for (eng::Size size : {eng::Size{1440, 1080}, eng::Size{2560, 1440}}) {
        const Layout layout = layoutAt(int(size.width), int(size.height));
        ASSERT_EQ(layout.nodes.size(), reference.nodes.size()) << size.width << "x" << size.height;
        for (size_t i = 0; i < layout.nodes.size(); ++i) {
            const Placed& a = reference.nodes[i].second;
            const Placed& b = layout.nodes[i].second;
            const std::string what = reference.nodes[i].first + " at " + std::to_string(int(size.width)) + "x" +
                                     std::to_string(int(size.height));
            EXPECT_NEAR(b.x0 * layout.frameWidth, a.x0 * layout.frameWidth, 1) << what;
            EXPECT_NEAR(b.x1 * layout.frameWidth, a.x1 * layout.frameWidth, 1) << what;
            EXPECT_NEAR(b.y0 * layout.frameHeight, a.y0 * layout.frameHeight, 1) << what;
            EXPECT_NEAR(b.y1 * layout.frameHeight, a.y1 * layout.frameHeight, 1) << what;
        }
        // The game-over panel's share of the frame's height, as a player measures it.
        const Placed& panel = layout.nodes[0].second;
        EXPECT_NEAR(panel.y1 - panel.y0, 400.0f / 768.0f, 1.0f / layout.frameHeight);
    }
}

SDL_Event mouse(Uint32 type, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = 0;
    event.button.x = int(x);
    event.button.y = int(y);
    return event;
}

// Case 1's fourth object lies across the frame's left edge. A press beside the frame,
// where its box would reach if nothing stopped it, finds nothing and costs nothing; a
// press just inside finds it.
TEST(WholeScreen, PressesBesideTheFrameStartNothing)
{
    Window window({.width = 1920, .height = 1080, .scene = "Phase_1"});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForDrawable({1920, 1080}));
    window.wait(0.5);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const eng::WindowFit& fit = window.session().canvas().fit();
    ASSERT_GT(fit.left, 20);
    const eng::Rect box = phase->search().Finding_Obj_sp(4)->worldBox();
    ASSERT_LT(box.x0, 0) << "the object no longer reaches beside the frame";
    const float y = fit.toPixels({0, 554}).y;
    const std::string score = phase->search().Score_Count_lbl()->text();
    for (float x : {fit.left - 8, fit.left - 2}) {
        window.session().handle(mouse(SDL_MOUSEBUTTONDOWN, x, y));
        window.session().handle(mouse(SDL_MOUSEBUTTONUP, x, y));
        window.wait(0.2);
        EXPECT_EQ(phase->search().Is_Obj_Found(4), 0) << "pressed at x " << x;
        EXPECT_EQ(phase->search().Score_Count_lbl()->text(), score) << "a miss was counted at x " << x;
    }
    window.session().handle(mouse(SDL_MOUSEBUTTONDOWN, fit.left + 6, y));
    window.session().handle(mouse(SDL_MOUSEBUTTONUP, fit.left + 6, y));
    window.wait(0.2);
    EXPECT_NE(phase->search().Is_Obj_Found(4), 0); // the game marks a found object 123
}

// Zoomed 2.5x about the frame's left edge and panned to the left, the same object is
// drawn beside the frame (its pixels there go when it is found and flies off), and a
// press there finds it.
TEST(WholeScreen, ZoomedTheSceneGoesOnBesideTheFrameAndTakesPressesThere)
{
    Window window({.width = 1920, .height = 1080, .scene = "Phase_1"});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForDrawable({1920, 1080}));
    window.wait(0.5);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const eng::WindowFit& fit = window.session().canvas().fit();
    window.session().engine().touches().zoomBy({0, 554}, 2.5f);
    window.session().engine().touches().panBy({-150, 0});
    window.wait(0.2);
    ASSERT_TRUE(phase->zoom().isZoomed());
    const eng::Rect box = phase->search().Finding_Obj_sp(4)->worldBox();
    ASSERT_LT((box.x0 + box.x1) / 2, -10) << "the zoomed object's middle is no longer beside the frame";
    const eng::Vec2 corner = fit.toPixels({box.x0, box.y1}), foot = fit.toPixels({0, box.y0});
    const auto besideFrame = [&](const Pixels& a, const Pixels& b) {
        long changed = 0;
        for (int y = int(corner.y) + 1; y < int(foot.y); ++y) {
            for (int x = std::max(0, int(corner.x) + 1); x < int(foot.x) - 1; ++x) {
                changed += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
            }
        }
        return changed;
    };
    const Pixels before = read(window);
    keep(before, "zoomed-beside-the-frame");

    const float x = fit.toPixels({(box.x0 + box.x1) / 2, 0}).x, y = fit.toPixels({0, (box.y0 + box.y1) / 2}).y;
    ASSERT_LT(x, fit.left);
    window.session().handle(mouse(SDL_MOUSEBUTTONDOWN, x, y));
    window.session().handle(mouse(SDL_MOUSEBUTTONUP, x, y));
    window.wait(3);
    EXPECT_NE(phase->search().Is_Obj_Found(4), 0);
    EXPECT_EQ(phase->search().rightcount(), 1);
    const Pixels after = read(window);
    keep(after, "zoomed-beside-the-frame-found");
    const long changed = besideFrame(before, after);
    const long area = long(foot.x - corner.x) * long(foot.y - corner.y);
    EXPECT_GT(changed, area / 20) << "the object was not drawn beside the frame: " << corner.x << "," << corner.y
                                  << " to " << foot.x << "," << foot.y;
}

// On an accelerated renderer a steady level presents only the frames in which
// something changed (the clock, once a second), and a frame read back is still whole.
TEST(WholeScreen, AcceleratedRendererPresentsOnlyChangedFrames)
{
    Window window({.scene = "Phase_4", .renderer = eng::RendererChoice::Accelerated});
    ASSERT_TRUE(window.started());
    if (window.session().usesSoftwareRenderer()) GTEST_SKIP() << "no accelerated renderer here";
    window.wait(2);
    const long before = window.session().canvas().presents();
    window.wait(5); // 300 steps
    const long presented = window.session().canvas().presents() - before;
    std::printf("[ presents ] %ld of 300 steps of a steady level presented\n", presented);
    EXPECT_GE(presented, 5);
    EXPECT_LE(presented, 60);
    const Pixels pixels = read(window);
    ASSERT_TRUE(pixels.surface);
    EXPECT_LT(blackShare(pixels, 0, pixels.surface->w), 0.2);
}

} // namespace
