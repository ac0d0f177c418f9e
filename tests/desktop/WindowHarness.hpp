#pragma once
// The game in a real window for the desktop tests (run under Xvfb): a started session
// on a renderer of the test's choice, its drawn pixels, and how far two drawings of the
// same frame at different fits are apart. SDL's video is initialised by the test
// binary's environment (Window.test.cpp).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "DesktopSession.hpp"
#include "GameHarness.hpp"

namespace test {

struct WindowOptions {
    int width = 1024, height = 768;
    bool stretch = false;
    std::string scene;
    eng::RendererChoice renderer = eng::RendererChoice::Software;
    bool unwritableSave = false; // a file where the save's folder should be
    bool saveInFolder = false;   // the save in a folder of its own (Window::saveFolder()), which a test may move away
    std::string assets = VELTRANE_TEST_ASSETS;
};

// A started game in a window, on the software renderer unless asked otherwise.
class Window {
public:
    explicit Window(WindowOptions o)
    {
        resetGlobals();
        eng::DesktopOptions options;
        options.assetDirectory = o.assets;
        options.settingsPath = m_dir.file("settings.txt");
        if (o.saveInFolder) {
            std::filesystem::create_directory(saveFolder());
            options.settingsPath = saveFolder() + "/settings.txt";
        }
        if (o.unwritableSave) {
            std::FILE* blocker = std::fopen(m_dir.file("folder").c_str(), "w");
            if (blocker) std::fclose(blocker);
            options.settingsPath = m_dir.file("folder") + "/settings.txt";
        }
        options.width = o.width;
        options.height = o.height;
        options.stretch = o.stretch;
        options.scene = o.scene;
        options.vsync = false;
        options.renderer = o.renderer;
        m_session = std::make_unique<eng::DesktopSession>(m_app, options);
        m_started = m_session->start();
    }
    bool started() const { return m_started; }
    std::string saveFolder() const { return m_dir.file("save"); }
    eng::DesktopSession& session() { return *m_session; }
    eng::Director& director() { return m_session->engine().director(); }
    eng::Application& app() { return m_app; }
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
    void key(SDL_Keycode code, bool repeated = false)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeated ? 1 : 0;
        m_session->handle(event);
    }
    // A left click at a window point (in window coordinates, which are the drawable's
    // here: no HiDPI under Xvfb).
    void click(int x, int y)
    {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = SDL_GetWindowID(m_session->window());
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            m_session->handle(event);
        }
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
    // A tap at a view point, through the touch path the window's events take.
    void tap(eng::Vec2 at)
    {
        m_session->engine().touches().touchBegan(0, at);
        m_session->engine().touches().touchEnded(0, at);
    }
    void wait(double seconds) { m_session->frames(std::lround(seconds * 60)); }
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

inline Pixels read(Window& window)
{
    Pixels pixels;
    pixels.surface.reset(window.session().readPixels());
    return pixels;
}

// Pixels whose colour differs between two reads of the same size.
inline long differentPixels(const Pixels& a, const Pixels& b)
{
    long different = 0;
    for (int y = 0; y < b.surface->h; ++y) {
        for (int x = 0; x < b.surface->w; ++x) different += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
    }
    return different;
}

// How far a frame drawn at one fit is from the same frame drawn one to one: each
// pixel of `reference` against the pixel of `fitted` at the same view point.
struct Difference {
    double meanError = 0;    // per channel, 0..255
    double changedShare = 0; // share of pixels off by more than 48 in some channel
};

inline Difference compareFitted(const Pixels& reference, const Pixels& fitted, const eng::WindowFit& fit)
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

} // namespace test
