// The game in a real window (run under Xvfb, on a 1920x1080 screen): the frame keeps
// its 4:3 shape or fills the window as asked, survives a resize and fullscreen in the
// middle of a level without being rebuilt, and pictures go with their scenes.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "DesktopSession.hpp"
#include "WindowHarness.hpp"
#include "engine/ViewPlacement.hpp"
#include "level/Phase.hpp"
#include "screens/MainScreen.hpp"

namespace {

class SdlVideo : public testing::Environment {
public:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    void TearDown() override
    {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};
const auto* const kVideo = testing::AddGlobalTestEnvironment(new SdlVideo);

using test::compareFitted;
using test::Difference;
using test::Pixels;
using test::read;
using test::Window;

// At 1920x1080 the view is 1024 x 768 units either way, so the game's factors are 1:
// fitted as the largest 4:3 frame, with the wide paintings of the backdrop beside it
// (no black bars), or stretched per axis over the whole window with --stretch.
struct FitCase {
    const char* name;
    bool stretch;
    bool wide; // the backdrop is drawn from its wide painting
};

class WindowFitAt1920x1080 : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitAt1920x1080, FrameHasTheAskedShape)
{
    const FitCase& c = GetParam();
    Window window({.width = 1920, .height = 1080, .stretch = c.stretch});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForDrawable({1920, 1080}));
    EXPECT_EQ(window.director().visibleSize(), (eng::Size{1024, 768}));
    // The taskbar names the game; the view keeps the name the game gave it.
    EXPECT_STREQ(SDL_GetWindowTitle(window.session().window()), "Veltrane");
    EXPECT_EQ(window.director().viewTitle(), "My Game");
    auto* main = window.screen<screens::MainScreen>();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->Scale_X, 1.0f);
    EXPECT_FLOAT_EQ(main->Scale_Y, 1.0f);
    window.session().frames(2);
    const Pixels pixels = read(window);
    ASSERT_TRUE(pixels.surface);
    for (int y : {100, 540, 1000}) {
        EXPECT_FALSE(pixels.isBlack(100, y)) << "left edge, y " << y;
        EXPECT_FALSE(pixels.isBlack(1820, y)) << "right edge, y " << y;
        EXPECT_FALSE(pixels.isBlack(960, y)) << "middle, y " << y;
    }
    // Enlarged past 1.25 times, the background comes from the dense raster (of its
    // wide painting where there is room beside the frame).
    const std::string background = main->Bg_sp->picture();
    const std::string drawn = c.wide ? eng::widePictureName(background) : background;
    EXPECT_TRUE(window.session().canvas().holdsDense(drawn));
    EXPECT_EQ(window.session().canvas().holds(eng::widePictureName(background)), c.wide);
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowFitAt1920x1080,
                         testing::Values(FitCase{"Fit", false, true}, FitCase{"Stretch", true, false}),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A resize and a fullscreen toggle in the middle of a level: the same frame, fitted
// anew, centred and uniform, and nothing of the game rebuilt or changed.
TEST(DesktopWindow, ResizeAndFullscreenMidLevelRefitTheSameFrame)
{
    Window window({.scene = "Phase_2"});
    ASSERT_TRUE(window.started());
    window.session().frames(90);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const eng::Scene* scene = window.director().runningScene();
    const std::uint64_t frame = window.director().frame();
    const int clock = phase->Time_Count;
    const Pixels before = read(window);
    ASSERT_TRUE(before.surface);

    struct Step {
        const char* what;
        eng::Size drawable;
    };
    const Step steps[] = {{"resized to 1600x900", {1600, 900}},
                          {"fullscreen", {1920, 1080}},
                          {"back from fullscreen", {0, 0}}};
    for (const Step& step : steps) {
        if (std::string(step.what) == "resized to 1600x900") {
            SDL_SetWindowSize(window.session().window(), 1600, 900);
        } else {
            window.key(SDLK_F11);
        }
        ASSERT_TRUE(window.waitForDrawable(step.drawable)) << step.what;
        const Pixels after = read(window);
        ASSERT_TRUE(after.surface);
        const eng::WindowFit& fit = window.session().canvas().fit();
        const eng::Size drawable = window.drawable();
        EXPECT_FLOAT_EQ(fit.scaleX, fit.scaleY) << step.what;
        EXPECT_FLOAT_EQ(fit.scaleX, std::min(drawable.width / 1024, drawable.height / 768)) << step.what;
        EXPECT_FLOAT_EQ(fit.left, std::floor((drawable.width - fit.width()) / 2)) << step.what;
        EXPECT_FLOAT_EQ(fit.top, std::floor((drawable.height - fit.height()) / 2)) << step.what;
        if (fit.left >= 2) {
            // Beside the frame the level's backdrop goes on in its wide painting.
            EXPECT_FALSE(after.isBlack(int(fit.left) / 2, int(drawable.height) / 2)) << step.what;
        }
        const Difference d = compareFitted(before, after, fit);
        EXPECT_LT(d.meanError, 6.0) << step.what;
        EXPECT_LT(d.changedShare, 0.05) << step.what;

        EXPECT_EQ(window.director().runningScene(), scene) << step.what;
        EXPECT_EQ(window.screen<level::Phase>(), phase) << step.what;
        EXPECT_EQ(window.director().visibleSize(), (eng::Size{1024, 768})) << step.what;
        EXPECT_EQ(window.director().frame(), frame) << step.what;
        EXPECT_EQ(phase->Time_Count, clock) << step.what;
        EXPECT_FLOAT_EQ(phase->Scale_X, 1.0f) << step.what;
    }
}

// Pictures live as long as a scene holds them: leaving a level frees its own.
TEST(DesktopWindow, LeavingALevelFreesItsPictures)
{
    Window window({.scene = "Phase_1"});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const std::string background = phase->Bg_sp->picture();
    const std::string object = phase->Finding_Obj_sp[1]->picture();
    EXPECT_TRUE(window.session().canvas().holds(background));
    EXPECT_TRUE(window.session().canvas().holds(object));
    // Drawn at its own size, the background needs no dense raster.
    EXPECT_FALSE(window.session().canvas().holdsDense(background));

    // Escape opens the pause popup; its Home leads to the main screen through a fade.
    window.key(SDLK_ESCAPE);
    ASSERT_TRUE(window.director().isPaused());
    window.session().frames(2);
    ASSERT_NE(phase->Pause_Home_item, nullptr);
    window.tapCentreOf(*phase->Pause_Home_item);
    window.session().frames(80);
    auto* main = window.screen<screens::MainScreen>();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(window.director().fadingOutScene(), nullptr);
    EXPECT_FALSE(window.session().canvas().holds(background));
    EXPECT_FALSE(window.session().canvas().holds(object));
    EXPECT_TRUE(window.session().canvas().holds(main->Bg_sp->picture()));
    EXPECT_LE(window.session().canvas().pictureCount(), eng::picturesInUse(window.director()).size());
}

} // namespace

namespace {

// A steady frame is drawn from a backdrop of its unchanging first copies: it must
// look exactly like the frame drawn copy by copy.
TEST(DesktopWindow, BackdropDrawsWhatTheCopiesDraw)
{
    Window window({.scene = "Phase_5"});
    ASSERT_TRUE(window.started());
    window.session().frames(10);
    ASSERT_GT(window.session().canvas().backdropCopies(), 0u);
    const Pixels withBackdrop = read(window);
    ASSERT_TRUE(withBackdrop.surface);
    ASSERT_GT(window.session().canvas().backdropCopies(), 0u);
    window.session().canvas().setFit(window.session().canvas().fit()); // forgets the backdrop
    const Pixels direct = read(window);
    ASSERT_TRUE(direct.surface);
    EXPECT_EQ(window.session().canvas().backdropCopies(), 0u);
    const Difference d = compareFitted(direct, withBackdrop, window.session().canvas().fit());
    EXPECT_LT(d.meanError, 0.05);
    EXPECT_EQ(d.changedShare, 0.0);
}

} // namespace

namespace {

// A steady frame whose clock changed is drawn again only where it changed, into the
// backdrop and the window's own surface: what the window then holds must be the
// frame drawn whole, copy by copy.
TEST(DesktopWindow, ChangedPartsDrawWhatTheWholeFrameDraws)
{
    Window window({.width = 1920, .height = 1080, .scene = "Phase_5"});
    ASSERT_TRUE(window.started());
    eng::SdlCanvas& canvas = window.session().canvas();
    window.session().frames(10);
    ASSERT_GT(canvas.backdropCopies(), 0u);
    // Step until a frame over the backdrop changed somewhere (the clock, each second).
    bool changed = false;
    for (int i = 0; i < 150 && !changed; ++i) {
        window.session().frames(1);
        changed = canvas.lastFrameWasPartial() && !canvas.changedRectangles().empty();
    }
    ASSERT_TRUE(changed);
    double area = 0;
    for (const SDL_Rect& r : canvas.changedRectangles()) area += double(r.w) * r.h;
    EXPECT_LT(area, canvas.fit().width() * canvas.fit().height() / 4);
    const Pixels partial = read(window);
    ASSERT_TRUE(partial.surface);
    EXPECT_TRUE(canvas.lastFrameWasPartial());
    canvas.setFit(canvas.fit()); // drawn copy by copy, without the backdrop
    const Pixels whole = read(window);
    ASSERT_TRUE(whole.surface);
    EXPECT_FALSE(canvas.lastFrameWasPartial());
    ASSERT_EQ(partial.surface->w, whole.surface->w);
    ASSERT_EQ(partial.surface->h, whole.surface->h);
    long different = 0;
    for (int y = 0; y < whole.surface->h; ++y) {
        for (int x = 0; x < whole.surface->w; ++x) different += std::memcmp(partial.at(x, y), whole.at(x, y), 3) != 0;
    }
    EXPECT_EQ(different, 0);
}

} // namespace
