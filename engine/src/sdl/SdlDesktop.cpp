#include "engine/sdl/Desktop.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sys/resource.h>

#include "SdlAudio.hpp"
#include "PngFile.hpp"
#include "SdlCanvas.hpp"
#include "engine/Application.hpp"
#include "engine/Canvas.hpp"
#include "engine/Log.hpp"
#include "engine/SaveLock.hpp"
#include "engine/StandardStreams.hpp"

namespace eng {
namespace {

// The window and what draws into it; created when the game asks for its view.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    bool vsync = false;

    ~Window()
    {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    Size outputSize() const
    {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // Window coordinates (y down) to view units (y up), HiDPI included.
    Vec2 toView(int x, int y) const
    {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const Size out = outputSize();
        const float fx = out.width / static_cast<float>(std::max(1, ww));
        const float fy = out.height / static_cast<float>(std::max(1, wh));
        return {static_cast<float>(x) * fx, out.height - static_cast<float>(y) * fy};
    }
};

bool open(Window& w, const std::string& title, const DesktopOptions& options, const GlContextAttributes& gl,
          AssetLibrary& assets)
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gl.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gl.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gl.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencil);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    if (!w.window) {
        diag("sdl", "cannot open a window: %s", SDL_GetError());
        return false;
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w.renderer = SDL_CreateRenderer(w.window, -1, rendererFlags);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) {
        diag("sdl", "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w.renderer, &info);
    w.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w.canvas = std::make_unique<SdlCanvas>(w.renderer, assets);
    return true;
}

class Desktop {
public:
    Desktop(Application& app, Engine& engine, Window& window) : m_app(app), m_engine(engine), m_window(window) {}

    void handle(const SDL_Event& e);
    bool quit() const { return m_quit; }
    bool minimised() const { return m_minimised; }

private:
    void toBackground();
    void toForeground();
    int fingerId(SDL_FingerID finger);

    Application& m_app;
    Engine& m_engine;
    Window& m_window;
    bool m_quit = false;
    bool m_minimised = false;
    bool m_background = false;
    bool m_mouseDown = false;
    std::map<SDL_FingerID, int> m_fingers;
};

void Desktop::toBackground()
{
    if (m_background) return;
    m_background = true;
    m_app.didEnterBackground();
}

void Desktop::toForeground()
{
    if (!m_background) return;
    m_background = false;
    m_app.willEnterForeground();
}

int Desktop::fingerId(SDL_FingerID finger)
{
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    // Touch 0 is the mouse; fingers count from 1.
    int id = 1;
    for (const auto& [f, used] : m_fingers) id = std::max(id, used + 1);
    m_fingers.emplace(finger, id);
    return id;
}

void Desktop::handle(const SDL_Event& e)
{
    TouchDispatcher& touches = m_engine.touches();
    switch (e.type) {
    case SDL_QUIT: m_quit = true; break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            m_minimised = true;
            toBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: toBackground(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_minimised = false;
            toForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: m_engine.director().setVisibleSize(m_window.outputSize()); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: {
        // The window's own switch; the game itself takes no keys.
        const bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
        if (e.key.keysym.sym == SDLK_F11 || altEnter) {
            const bool full = (SDL_GetWindowFlags(m_window.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(m_window.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        m_mouseDown = true;
        touches.touchBegan(0, m_window.toView(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        touches.touchMoved(0, m_window.toView(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        touches.touchEnded(0, m_window.toView(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Size out = m_window.outputSize();
        const Vec2 at{e.tfinger.x * out.width, (1.0f - e.tfinger.y) * out.height};
        const int id = fingerId(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            touches.touchBegan(id, at);
        } else if (e.type == SDL_FINGERMOTION) {
            touches.touchMoved(id, at);
        } else {
            touches.touchEnded(id, at);
            m_fingers.erase(e.tfinger.fingerId);
        }
        break;
    }
    default: break;
    }
}

} // namespace

int runDesktop(Application& app, const DesktopOptions& options)
{
    fillClosedStandardStreams();
    // One game on a save at a time, checked before anything is touched.
    std::optional<SaveLock> lock;
    std::string lockMessage;
    const SaveLock::Result locked = SaveLock::acquire(options.settingsPath, lock, lockMessage);
    if (locked == SaveLock::Result::Busy) {
        std::fprintf(stderr, "veltrane: %s\n", lockMessage.c_str());
        return kSaveInUseStatus;
    }
    if (locked == SaveLock::Result::Unavailable) diag("settings", "%s", lockMessage.c_str());
    // Each tap arrives once: SDL would otherwise turn touches into mouse events too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const bool videoInit = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    // With no display SDL falls back to drawing off screen; a player would see
    // nothing, so that counts as no display unless it was asked for by name.
    const char* driver = videoInit ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
                           !(requested && SDL_strcmp(requested, driver) == 0);
    if (!videoInit || invisible) {
        if (invisible) SDL_SetError("only the %s video driver is available", driver);
        std::fprintf(stderr,
                     "veltrane: no display to open a window on (%s).\n"
                     "  On a machine without a screen, run it in a virtual one:  xvfb-run -a build/veltrane\n"
                     "  or play a script without any display:  build/veltrane --headless --script FILE\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    int status = 0;
    {
        AssetLibrary soundFiles(options.assetDirectory);
        SdlAudio audio(soundFiles);
        EngineConfig config;
        config.visibleSize = {static_cast<float>(options.width), static_cast<float>(options.height)};
        config.assetDirectory = options.assetDirectory;
        config.settingsPath = options.settingsPath;
        config.seed = options.seed;
        Engine engine(config, audio);
        Director& director = engine.director();
        Window window;
        bool opened = false;
        director.setViewFactory([&](const std::string& title) {
            opened = open(window, title, options, director.glContextAttributes(), engine.assets());
            if (!opened) return director.visibleSize();
            engine.assets().setPictureObserver([&window](std::string_view name) { window.canvas->preload(name); });
            return window.outputSize();
        });
        app.didFinishLaunching();
        director.applyPendingChange();
        if (!opened) {
            std::fprintf(stderr, "veltrane: could not open the game's window; see the messages above.\n");
            status = 1;
        } else {
            Desktop desktop(app, engine, window);
            const Uint64 frequency = SDL_GetPerformanceFrequency();
            Uint64 last = SDL_GetPerformanceCounter();
            Ticks owed = 0;
            long framesRun = 0;
            bool firstFrameShown = false;
            while (!desktop.quit() && !director.hasEnded()) {
                SDL_Event event;
                while (SDL_PollEvent(&event)) desktop.handle(event);
                const Uint64 now = SDL_GetPerformanceCounter();
                const Ticks elapsed = static_cast<Ticks>((now - last) * static_cast<Uint64>(kTicksPerSecond) / frequency);
                last = now;
                const Ticks interval = director.frameInterval();
                if (director.isFrameLoopRunning()) {
                    // A long stall is not made up for: at most a few frames at once.
                    owed = std::min(owed + elapsed, interval * 4);
                    while (owed >= interval && !director.hasEnded()) {
                        director.stepFrame();
                        owed -= interval;
                        ++framesRun;
                    }
                } else {
                    owed = 0;
                }
                if (!desktop.minimised()) {
                    drawFrame(director, *window.canvas);
                    SDL_RenderPresent(window.renderer);
                    if (options.measure && !firstFrameShown) {
                        firstFrameShown = true;
                        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                                  options.processStart);
                        std::fprintf(stderr, "veltrane: first frame shown %.1f ms after the process started\n",
                                     ms.count());
                    }
                }
                if (!window.vsync || desktop.minimised()) {
                    const Ticks left = interval - owed;
                    SDL_Delay(static_cast<Uint32>(std::max<Ticks>(1, left * 1000 / kTicksPerSecond)));
                }
                if (options.frameLimit > 0 && framesRun >= options.frameLimit) break;
            }
            // Every write is on disk already; this also makes the last rename durable.
            engine.settings().flush();
            if (options.measure) {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::fprintf(stderr, "veltrane: %ld frames, peak memory %.1f MiB\n", framesRun,
                             static_cast<double>(usage.ru_maxrss) / 1024.0);
            }
        }
        director.setViewFactory({});
        engine.assets().setPictureObserver({});
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}

bool saveScreenshot(Engine& engine, const std::string& path)
{
    const Size size = engine.director().visibleSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        diag("screenshot", "cannot make a %dx%d picture: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool saved = false;
    if (renderer) {
        TTF_Init();
        IMG_Init(IMG_INIT_PNG);
        {
            SdlCanvas canvas(renderer, engine.assets());
            drawFrame(engine.director(), canvas);
            SDL_RenderPresent(renderer);
        }
        const std::string failure = writePngFile(surface, path);
        saved = failure.empty();
        if (!saved) diag("screenshot", "%s", failure.c_str());
        SDL_DestroyRenderer(renderer);
        IMG_Quit();
        TTF_Quit();
    } else {
        diag("screenshot", "no software renderer: %s", SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace eng
