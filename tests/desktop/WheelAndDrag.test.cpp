// The zoom on the desktop, in a real window under Xvfb: the wheel zooms the level's
// crime scene about the pointer, a drag with the right or middle button pans it, two
// fingers landing together pinch, and a click is still a touch at once. The last test
// moves the X server's own pointer (xdotool), so the events come the whole way from X.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DesktopSession.hpp"
#include "GameHarness.hpp"
#include "level/Phase.hpp"

namespace {

class LevelWindow {
public:
    LevelWindow()
    {
        resetGlobals();
        eng::DesktopOptions options;
        options.assetDirectory = VELTRANE_TEST_ASSETS;
        options.settingsPath = m_dir.file("settings.txt");
        options.width = 1024;
        options.height = 768;
        options.scene = "Phase_1";
        options.vsync = false;
        options.renderer = eng::RendererChoice::Software;
        m_session = std::make_unique<eng::DesktopSession>(m_app, options);
        m_started = m_session->start();
        m_session->frames(1);
    }
    bool started() const { return m_started; }
    level::Phase* level()
    {
        eng::Scene* scene = m_session->engine().director().runningScene();
        return scene ? dynamic_cast<level::Phase*>(scene->screen()) : nullptr;
    }
    // The window is 1024 x 768 and the frame fills it one to one, y down.
    static eng::Vec2 inView(int x, int y) { return {float(x), float(768 - y)}; }

    void wheel(int x, int y, float notches)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(m_session->window());
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        m_session->handle(e);
    }
    void button(Uint32 type, Uint8 which, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        m_session->handle(e);
    }
    void motion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        m_session->handle(e);
    }
    void finger(Uint32 type, SDL_FingerID id, int x, int y, Uint32 ms)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.timestamp = ms;
        e.tfinger.fingerId = id;
        e.tfinger.x = float(x) / 1024;
        e.tfinger.y = float(y) / 768;
        m_session->handle(e);
    }

    void step() { m_session->frames(1); }
    // Frames run until `done`, for at most `ms` (events from the X server take a
    // moment to arrive).
    bool stepUntil(const std::function<bool()>& done, int ms = 2000)
    {
        for (int i = 0; i < ms / 10 && !done(); ++i) {
            SDL_Delay(10);
            step();
        }
        return done();
    }
    // Screen pixels of a window pixel: the X server's pointer moves over the screen.
    SDL_Point onScreen(int x, int y)
    {
        int left = 0, top = 0;
        SDL_GetWindowPosition(m_session->window(), &left, &top);
        return {left + x, top + y};
    }
    // Window pixels of a play-area point where no object, button or strip is.
    SDL_Point missPoint()
    {
        const level::Phase& l = *level();
        for (int y = 200; y < 600; y += 8) {
            for (int x = 20; x < 1000; x += 8) {
                const eng::Vec2 at{float(x), float(y)};
                bool clear = !l.Moregames_sp()->worldBox().contains(at);
                for (int k = 1; k <= level::kObjects; ++k) clear = clear && !l.search().Finding_Obj_sp(k)->worldBox().contains(at);
                if (clear) return {x, 768 - y};
            }
        }
        ADD_FAILURE() << "no free point";
        return {0, 0};
    }

private:
    test::TempDir m_dir;
    game::AppDelegate m_app;
    std::unique_ptr<eng::DesktopSession> m_session;
    bool m_started = false;
};

void expectNear(eng::Vec2 a, eng::Vec2 b)
{
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST(DesktopZoom, TheWheelZoomsAboutThePointerAndADragPans)
{
    LevelWindow window;
    ASSERT_TRUE(window.started());
    level::Phase* level = window.level();
    ASSERT_NE(level, nullptr);
    const eng::Vec2 pointer = LevelWindow::inView(300, 400);
    const eng::Vec2 under = level->zoom().toScene(pointer);
    window.wheel(300, 400, 3);
    EXPECT_NEAR(level->zoom().scale(), 1.15f * 1.15f * 1.15f, 1e-4f);
    expectNear(level->zoom().toView(under), pointer);
    window.wheel(300, 400, -1);
    EXPECT_NEAR(level->zoom().scale(), 1.15f * 1.15f, 1e-4f);

    for (const Uint8 which : {Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE)}) {
        SCOPED_TRACE(int(which));
        const eng::Vec2 before = level->zoom().offset();
        window.button(SDL_MOUSEBUTTONDOWN, which, 500, 400);
        window.motion(450, 420);
        window.motion(440, 430);
        window.button(SDL_MOUSEBUTTONUP, which, 440, 430);
        // Left by 60 and down by 30 pixels: the scene follows (y is up in the view).
        expectNear(level->zoom().offset(), {before.x - 60, before.y - 30});
        window.motion(300, 300); // no button: no pan
        expectNear(level->zoom().offset(), {before.x - 60, before.y - 30});
    }
    // Neither the wheel nor the drags touched the game.
    EXPECT_EQ(Is_Level_Score, 0);
    EXPECT_EQ(level->search().rightcount(), 0);
    window.wheel(300, 400, -20);
    EXPECT_FALSE(level->zoom().isZoomed());
}

// A left click in the play area is a touch the moment the button goes down.
TEST(DesktopZoom, AClickIsNeverHeldBack)
{
    LevelWindow window;
    ASSERT_TRUE(window.started());
    level::Phase* level = window.level();
    ASSERT_NE(level, nullptr);
    const SDL_Point miss = window.missPoint();
    window.button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, miss.x, miss.y);
    EXPECT_EQ(Is_Level_Score, -5);
    window.button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, miss.x, miss.y);
}

// Two fingers 50 ms apart spreading from 200 to 400 pixels double the zoom; one finger
// alone is a touch once its 80 ms have passed.
TEST(DesktopZoom, TwoFingersPinchAndOneIsATouch)
{
    LevelWindow window;
    ASSERT_TRUE(window.started());
    level::Phase* level = window.level();
    ASSERT_NE(level, nullptr);
    window.finger(SDL_FINGERDOWN, 1, 400, 400, 1000);
    window.finger(SDL_FINGERDOWN, 2, 600, 400, 1050);
    window.finger(SDL_FINGERMOTION, 2, 800, 400, 1100);
    window.finger(SDL_FINGERUP, 1, 400, 400, 1150);
    window.finger(SDL_FINGERUP, 2, 800, 400, 1160);
    EXPECT_NEAR(level->zoom().scale(), 2.0f, 1e-4f);
    EXPECT_EQ(Is_Level_Score, 0);

    window.wheel(512, 384, -20); // back to 1x, so that the miss point is one
    const SDL_Point miss = window.missPoint();
    window.finger(SDL_FINGERDOWN, 3, miss.x, miss.y, SDL_GetTicks());
    window.step();
    EXPECT_EQ(Is_Level_Score, 0);
    SDL_Delay(120);
    window.step();
    EXPECT_EQ(Is_Level_Score, -5);
    window.finger(SDL_FINGERUP, 3, miss.x, miss.y, SDL_GetTicks());
}

// xdotool moves and presses through the X server's test extension, as a real mouse
// does: wheel notches (buttons 4 and 5) zoom about the pointer, a right-button drag
// pans, and neither touches the game.
TEST(DesktopZoom, ThePointerOfTheXServerZoomsAndPans)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    LevelWindow window;
    ASSERT_TRUE(window.started());
    level::Phase* level = window.level();
    ASSERT_NE(level, nullptr);
    auto xdotool = [](const std::string& what) { return std::system(("xdotool " + what).c_str()) == 0; };
    auto moveTo = [&](int x, int y) {
        const SDL_Point p = window.onScreen(x, y);
        return xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
    };
    ASSERT_TRUE(moveTo(300, 400));
    window.stepUntil([] { return false; }, 200); // the pointer's move arrives, and does nothing
    const eng::Vec2 under = level->zoom().toScene(LevelWindow::inView(300, 400));
    ASSERT_TRUE(xdotool("click --repeat 3 --delay 30 4"));
    EXPECT_TRUE(window.stepUntil([&] { return level->zoom().scale() > 1.5f; })) << level->zoom().scale();
    EXPECT_NEAR(level->zoom().scale(), 1.15f * 1.15f * 1.15f, 1e-3f);
    expectNear(level->zoom().toView(under), LevelWindow::inView(300, 400));

    const eng::Vec2 before = level->zoom().offset();
    ASSERT_TRUE(xdotool("mousedown 3"));
    ASSERT_TRUE(moveTo(260, 400));
    ASSERT_TRUE(moveTo(240, 380));
    ASSERT_TRUE(xdotool("mouseup 3"));
    // Left by 60 and up by 20 pixels: the scene follows (y is up in the view).
    EXPECT_TRUE(window.stepUntil([&] { return level->zoom().offset().x < before.x - 59; }));
    window.stepUntil([] { return false; }, 200);
    expectNear(level->zoom().offset(), {before.x - 60, before.y + 20});

    ASSERT_TRUE(xdotool("click --repeat 30 --delay 5 5"));
    EXPECT_TRUE(window.stepUntil([&] { return !level->zoom().isZoomed(); }));
    EXPECT_EQ(Is_Level_Score, 0);
    EXPECT_EQ(level->search().rightcount(), 0);
}

} // namespace
