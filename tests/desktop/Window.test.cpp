// The game in a real window (run under Xvfb, on a 1920x1080 screen): the frame keeps
// its 4:3 shape or fills the window as asked, survives a resize and fullscreen in the
// middle of a level without being rebuilt, pictures go with their scenes, Escape goes
// back on every screen and a lost focus pauses a level.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "DesktopSession.hpp"
#include "GameHarness.hpp"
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

struct WindowOptions {
    int width = 1024, height = 768;
    bool stretch = false;
    std::string scene;
};

// A started game in a window, on the software renderer.
class Window {
public:
    explicit Window(WindowOptions o)
    {
        resetGlobals();
        eng::DesktopOptions options;
        options.assetDirectory = VELTRANE_TEST_ASSETS;
        options.settingsPath = m_dir.file("settings.txt");
        options.width = o.width;
        options.height = o.height;
        options.stretch = o.stretch;
        options.scene = o.scene;
        options.vsync = false;
        options.renderer = eng::RendererChoice::Software;
        m_session = std::make_unique<eng::DesktopSession>(m_app, options);
        m_started = m_session->start();
    }
    bool started() const { return m_started; }
    eng::DesktopSession& session() { return *m_session; }
    eng::Director& director() { return m_session->engine().director(); }
    template <class T>
    T* screen()
    {
        eng::Scene* scene = director().runningScene();
        return scene ? dynamic_cast<T*>(scene->screen()) : nullptr;
    }

    eng::Size drawable()
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(m_session->window()), &w, &h);
        return {float(w), float(h)};
    }
    // Handles the window's events without stepping the game until the drawable has
    // this size (or two seconds went by).
    // A size of 0 x 0: any size but the screen's (leaving fullscreen, the window
    // manager decides where it goes back to).
    bool waitForDrawable(eng::Size size)
    {
        auto reached = [&] {
            const eng::Size now = drawable();
            return size.width == 0 ? !(now == eng::Size{1920, 1080}) : now == size;
        };
        for (int i = 0; i < 200 && !reached(); ++i) {
            SDL_Delay(10);
            SDL_Event event;
            while (SDL_PollEvent(&event)) m_session->handle(event);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) m_session->handle(event);
        return reached();
    }
    void key(SDL_Keycode code)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        m_session->handle(event);
    }
    // A window event as the window manager sends it to this window.
    void windowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(m_session->window());
        m_session->handle(event);
    }
    void tapCentreOf(const eng::Node& node)
    {
        const eng::Rect box = node.worldBox();
        const eng::Vec2 at{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
        m_session->engine().touches().touchBegan(0, at);
        m_session->engine().touches().touchEnded(0, at);
    }

private:
    test::TempDir m_dir;
    game::AppDelegate m_app;
    std::unique_ptr<eng::DesktopSession> m_session;
    bool m_started = false;
};

struct Pixels {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};
    const std::uint8_t* at(int x, int y) const
    {
        return static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    }
    bool isBlack(int x, int y) const
    {
        const std::uint8_t* p = at(x, y);
        return p[0] < 8 && p[1] < 8 && p[2] < 8;
    }
};

Pixels read(Window& window)
{
    Pixels pixels;
    pixels.surface.reset(window.session().readPixels());
    return pixels;
}

// How far a frame drawn at one fit is from the same frame drawn one to one: each
// pixel of `reference` against the pixel of `fitted` at the same view point.
struct Difference {
    double meanError = 0;    // per channel, 0..255
    double changedShare = 0; // share of pixels off by more than 48 in some channel
};

Difference compareFitted(const Pixels& reference, const Pixels& fitted, const eng::WindowFit& fit)
{
    Difference d;
    const int w = reference.surface->w, h = reference.surface->h;
    double total = 0;
    long changed = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const eng::Vec2 p = fit.toPixels({x + 0.5f, float(h) - (y + 0.5f)});
            const int fx = std::clamp(int(p.x), 0, fitted.surface->w - 1);
            const int fy = std::clamp(int(p.y), 0, fitted.surface->h - 1);
            const std::uint8_t* a = reference.at(x, y);
            const std::uint8_t* b = fitted.at(fx, fy);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(int(a[c]) - int(b[c]));
                total += diff;
                worst = std::max(worst, diff);
            }
            if (worst > 48) ++changed;
        }
    }
    d.meanError = total / (double(w) * h * 3);
    d.changedShare = double(changed) / (double(w) * h);
    return d;
}

// At 1920x1080 the frame is the largest 4:3 rectangle with bars either side, or the
// whole window with per-axis factors when the player asked for --stretch.
struct FitCase {
    const char* name;
    bool stretch;
    eng::Size visible;
    float scaleX, scaleY;
    bool bars;
};

class WindowFitAt1920x1080 : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitAt1920x1080, FrameHasTheAskedShape)
{
    const FitCase& c = GetParam();
    Window window({.width = 1920, .height = 1080, .stretch = c.stretch});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForDrawable({1920, 1080}));
    EXPECT_EQ(window.director().visibleSize(), c.visible);
    // The taskbar names the game; the view keeps the name the game gave it.
    EXPECT_STREQ(SDL_GetWindowTitle(window.session().window()), "Veltrane");
    EXPECT_EQ(window.director().viewTitle(), "My Game");
    auto* main = window.screen<screens::MainScreen>();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->Scale_X, c.scaleX);
    EXPECT_FLOAT_EQ(main->Scale_Y, c.scaleY);
    window.session().frames(2);
    const Pixels pixels = read(window);
    ASSERT_TRUE(pixels.surface);
    for (int y : {100, 540, 1000}) {
        EXPECT_EQ(pixels.isBlack(100, y), c.bars) << "left edge, y " << y;
        EXPECT_EQ(pixels.isBlack(1820, y), c.bars) << "right edge, y " << y;
        EXPECT_FALSE(pixels.isBlack(960, y)) << "middle, y " << y;
    }
    // Enlarged past 1.25 times, the background comes from the dense raster.
    EXPECT_TRUE(window.session().canvas().holdsDense(main->Bg_sp->picture()));
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowFitAt1920x1080,
                         testing::Values(FitCase{"Fit", false, {1440, 1080}, 1.40625f, 1.40625f, true},
                                         FitCase{"Stretch", true, {1920, 1080}, 1.875f, 1.40625f, false}),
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
            EXPECT_TRUE(after.isBlack(int(fit.left) / 2, int(drawable.height) / 2)) << step.what;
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

namespace {

// Escape (and a phone's back button, as SDL names it) is the back key on every screen:
// the same answers as the runner's back.
TEST(DesktopWindow, EscapeGoesBackOnEveryScreen)
{
    const struct {
        const char* scene;
        int pressesFirst; // Escapes before the one checked (the pause popup's Resume)
        const char* after;
        bool paused;
        SDL_Keycode key = SDLK_ESCAPE;
    } rows[] = {
        {"MainScreen", 0, "Exit_File", false},   {"Exit_File", 0, "MainScreen", false},
        {"Level_Screen", 0, "MainScreen", false}, {"Select_File", 0, "Level_Screen", false},
        {"Phase_1", 0, "Phase_1", true},          {"Phase_1", 1, "Phase_1", false},
        {"Level_Complite_Screen", 0, "MainScreen", false},
        {"MainScreen", 0, "Exit_File", false, SDLK_AC_BACK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.scene) + " after " + std::to_string(row.pressesFirst) + " key " +
                     std::to_string(row.key));
        Window window({.scene = row.scene});
        ASSERT_TRUE(window.started());
        window.session().frames(90); // the grow-ins of the dialogs' buttons
        for (int i = 0; i < row.pressesFirst; ++i) window.key(SDLK_ESCAPE);
        window.key(row.key);
        EXPECT_EQ(window.director().runningScene()->className(), row.after);
        EXPECT_EQ(window.director().isPaused(), row.paused);
    }
}

// A lost focus in a level opens the pause popup and stops the loop; the focus back
// starts the loop, and the clock waits for Resume.
TEST(DesktopWindow, LostFocusPausesALevelUntilResume)
{
    Window window({.scene = "Phase_2"});
    ASSERT_TRUE(window.started());
    window.session().frames(150);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const int clock = phase->Time_Count;
    ASSERT_LT(clock, 60);
    window.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window.director().isPaused());
    EXPECT_FALSE(window.director().isFrameLoopRunning());
    window.session().frames(120);
    window.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(window.director().isFrameLoopRunning());
    window.session().frames(180);
    EXPECT_EQ(phase->Time_Count, clock);
    ASSERT_NE(phase->Pause_Resume_item, nullptr);
    window.tapCentreOf(*phase->Pause_Resume_item);
    EXPECT_FALSE(window.director().isPaused());
    window.session().frames(60);
    EXPECT_EQ(phase->Time_Count, clock - 1);
}

} // namespace
