#include "DesktopSession.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Application.hpp"
#include "engine/Canvas.hpp"
#include "engine/Log.hpp"
#include "engine/ViewPlacement.hpp"

namespace eng {
namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER

// Whether an OpenGL renderer draws on the CPU (Mesa's llvmpipe or softpipe, or a
// generic software rasteriser): there SDL's own software renderer is as fast and
// needs far less memory.
bool drawsOnTheCpu(SDL_Renderer* renderer, std::string* name)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (!text) return false;
    *name = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (name->find(soft) != std::string::npos) return true;
    }
    return false;
}

// Whether the machine has a GPU that OpenGL could draw with. On Linux a GPU shows as
// a render node; without one, OpenGL can only be a software rasteriser, and asking
// it which would cost its whole start-up (over 100 ms for llvmpipe) before the first
// frame. Elsewhere assume there is one and ask OpenGL.
bool mayHaveAGpu()
{
#ifdef __linux__
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// Enough to decode a screen's pictures side by side, leaving a core to the game.
unsigned decoderThreads() { return std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1; }

// Pixels of pictures are large buffers that come and go with scenes, decoded on
// several threads. glibc would otherwise raise its mmap threshold after the first
// one is freed and keep later ones in per-thread heaps that it seldom gives back
// (measured: 73 MiB peak over the five cases instead of 46).
void returnLargeBuffersToTheSystem()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// A picture is decoded between frames only with this much time to spare.
constexpr int kPreloadWhenMsLeft = 8;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

DesktopSession::DesktopSession(Application& app, const DesktopOptions& options)
    : m_app(app), m_options(options), m_decoder((returnLargeBuffersToTheSystem(), decoderThreads()))
{
    m_soundFiles = std::make_unique<AssetLibrary>(options.assetDirectory);
    m_audio = std::make_unique<SdlAudio>(*m_soundFiles, false);
    EngineConfig config;
    config.visibleSize = {static_cast<float>(options.width), static_cast<float>(options.height)};
    config.assetDirectory = options.assetDirectory;
    config.settingsPath = options.settingsPath;
    config.seed = options.seed;
    m_engine = std::make_unique<Engine>(config, *m_audio);
    m_engine->director().setViewFactory([this](const std::string& title) { return openWindow(title); });
}

DesktopSession::~DesktopSession()
{
    m_engine->director().setViewFactory({});
    m_engine->assets().setPictureObserver({});
    // Scenes go before the canvas that drew them and the sound they played.
    m_engine.reset();
    m_canvas.reset();
    m_audio.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
}

bool DesktopSession::createRenderer()
{
    const Uint32 vsync = m_options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const bool automatic = m_options.renderer == RendererChoice::Automatic;
    if (automatic && !mayHaveAGpu()) {
        m_rendererReason = "no GPU, so OpenGL would be drawn on the CPU";
    } else if (m_options.renderer != RendererChoice::Software) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
        std::string gl;
        if (m_renderer && m_options.renderer == RendererChoice::Automatic && drawsOnTheCpu(m_renderer, &gl)) {
            SDL_DestroyRenderer(m_renderer);
            m_renderer = nullptr;
            m_rendererReason = "OpenGL is drawn on the CPU (" + gl + ")";
        } else if (m_renderer) {
            m_rendererReason = m_options.renderer == RendererChoice::Accelerated ? "asked for" : "accelerated drawing";
        } else {
            m_rendererReason = std::string("no accelerated renderer: ") + SDL_GetError();
        }
    } else {
        m_rendererReason = "asked for";
    }
    if (!m_renderer) {
        // Straight into the window's own pixels, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_renderer) {
        diag("sdl", "cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return true;
}

Size DesktopSession::openWindow(const std::string& title)
{
    const GlContextAttributes gl = m_engine->director().glContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gl.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gl.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gl.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencil);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.width,
                                m_options.height, flags);
    if (!m_window) {
        diag("sdl", "cannot open a window: %s", SDL_GetError());
        return m_engine->director().visibleSize();
    }
    if (!createRenderer()) return m_engine->director().visibleSize();
    m_canvas = std::make_unique<SdlCanvas>(m_renderer, m_engine->assets());
    m_canvas->setDecoder(&m_decoder);
    // The software renderer draws into the window's own surface, which keeps its pixels.
    if (m_software) m_canvas->presentChangesTo(m_window);
    // Decoded on the workers at once; made into textures when first drawn, or
    // between frames after the first.
    m_engine->assets().setPictureObserver([this](std::string_view name) {
        m_decoder.request(m_engine->assets().pathOf(name));
        m_toPreload.emplace_back(name);
    });
    // The same view on every window, whatever its size and density: the game's
    // factors are 1, and the canvas maps units to pixels.
    m_visible = kFrameUnits;
    refit();
    m_opened = true;
    return m_visible;
}

Size DesktopSession::drawableSize() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void DesktopSession::refit()
{
    m_canvas->setFit(WindowFit::of(m_visible, drawableSize(), m_options.stretch));
    m_redraw = true;
}

bool DesktopSession::start()
{
    m_app.didFinishLaunching();
    Director& director = m_engine->director();
    director.applyPendingChange();
    if (!m_opened) return false;
    if (!m_options.scene.empty()) {
        std::unique_ptr<Scene> scene = m_app.makeScene(m_options.scene);
        if (!scene) {
            diag("sdl", "no screen class %s; staying on the first screen", m_options.scene.c_str());
        } else {
            director.replaceScene(std::move(scene));
            director.applyPendingChange();
        }
    }
    m_last = SDL_GetPerformanceCounter();
    return true;
}

bool DesktopSession::isRunning() const { return m_opened && !m_quit && !m_engine->director().hasEnded(); }

const char* DesktopSession::rendererName() const
{
    static SDL_RendererInfo info{};
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0) return "none";
    return info.name;
}

void DesktopSession::toBackground()
{
    if (m_background) return;
    m_background = true;
    m_app.didEnterBackground();
}

void DesktopSession::toForeground()
{
    if (!m_background) return;
    m_background = false;
    m_app.willEnterForeground();
}

int DesktopSession::fingerId(SDL_FingerID finger)
{
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    // Touch 0 is the mouse; fingers count from 1.
    int id = 1;
    for (const auto& [f, used] : m_fingers) id = std::max(id, used + 1);
    m_fingers.emplace(finger, id);
    return id;
}

// Window coordinates (y down, in screen units) to view units, HiDPI included.
Vec2 DesktopSession::windowToView(int x, int y) const
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    const Size out = drawableSize();
    const Vec2 pixel{static_cast<float>(x) * out.width / static_cast<float>(std::max(1, ww)),
                     static_cast<float>(y) * out.height / static_cast<float>(std::max(1, wh))};
    return m_canvas->fit().toView(pixel);
}

void DesktopSession::keyDown(const SDL_KeyboardEvent& key)
{
    // The window's own switch, and the back key; the game itself takes no keys.
    const bool altEnter = key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT);
    if (key.keysym.sym == SDLK_F11 || altEnter) {
        const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
        SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Back to the size it had; without a window manager nobody else restores it.
        if (full && m_windowedWidth > 0) SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        refit();
    } else if (key.keysym.sym == SDLK_ESCAPE && !key.repeat) {
        m_app.didRequestBack();
        m_engine->director().applyPendingChange();
    }
}

void DesktopSession::handle(const SDL_Event& e)
{
    TouchDispatcher& touches = m_engine->touches();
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
            m_minimised = false;
            toForeground();
            refit();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_minimised = false;
            toForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED: refit(); break;
        case SDL_WINDOWEVENT_EXPOSED:
            m_canvas->redrawAll();
            m_redraw = true;
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: keyDown(e.key); break;
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const Vec2 at = windowToView(e.button.x, e.button.y);
        // A press on the black bars is no touch of the game.
        if (!m_canvas->fit().containsPixel(m_canvas->fit().toPixels(at))) break;
        m_mouseDown = true;
        touches.touchBegan(0, at);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        touches.touchMoved(0, windowToView(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        touches.touchEnded(0, windowToView(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Size out = drawableSize();
        const Vec2 pixel{e.tfinger.x * out.width, e.tfinger.y * out.height};
        const Vec2 at = m_canvas->fit().toView(pixel);
        if (e.type == SDL_FINGERDOWN) {
            if (!m_canvas->fit().containsPixel(pixel)) break;
            touches.touchBegan(fingerId(e.tfinger.fingerId), at);
        } else if (!m_fingers.count(e.tfinger.fingerId)) {
            break;
        } else if (e.type == SDL_FINGERMOTION) {
            touches.touchMoved(fingerId(e.tfinger.fingerId), at);
        } else {
            touches.touchEnded(fingerId(e.tfinger.fingerId), at);
            m_fingers.erase(e.tfinger.fingerId);
        }
        break;
    }
    default: break;
    }
}

// Pictures live as long as some live scene holds them.
void DesktopSession::letGoOfUnusedPictures()
{
    const Director& director = m_engine->director();
    if (director.sceneChanges() == m_sceneChanges) return;
    m_sceneChanges = director.sceneChanges();
    const std::set<std::string, std::less<>> names = picturesInUse(director);
    m_canvas->retainOnly(names);
    // Decoded for a scene that went before it showed them.
    std::set<std::string> paths;
    for (const std::string& name : names) paths.insert(m_engine->assets().pathOf(name));
    m_decoder.dropUntakenExcept(paths);
    m_redraw = true;
}

void DesktopSession::draw()
{
    letGoOfUnusedPictures();
    const auto start = std::chrono::steady_clock::now();
    drawFrame(m_engine->director(), *m_canvas);
    m_canvas->finishFrame();
    m_canvas->present();
    if (m_options.measure) m_statistics.drawMs.push_back(millisecondsSince(start));
    ++m_statistics.draws;
    m_redraw = false;
    if (m_statistics.firstFrameMs < 0) {
        m_statistics.firstFrameMs = millisecondsSince(m_options.processStart);
        // After the first frame: opening the sound device can take a while.
        m_audio->open();
        m_last = SDL_GetPerformanceCounter();
    }
}

void DesktopSession::turn()
{
    Director& director = m_engine->director();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    m_audio->update();
    const Uint64 now = SDL_GetPerformanceCounter();
    const Ticks elapsed =
        static_cast<Ticks>((now - m_last) * static_cast<Uint64>(kTicksPerSecond) / SDL_GetPerformanceFrequency());
    m_last = now;
    const Ticks interval = director.frameInterval();
    bool stepped = false;
    if (director.isFrameLoopRunning()) {
        // A long stall is not made up for: at most a few frames at once.
        m_owed = std::min(m_owed + elapsed, interval * 4);
        while (m_owed >= interval && !director.hasEnded()) {
            director.stepFrame();
            m_owed -= interval;
            ++m_statistics.steps;
            stepped = true;
        }
    } else {
        m_owed = 0;
    }
    letGoOfUnusedPictures();
    // Never more often than the game steps, whatever the renderer says of vsync.
    if ((stepped || m_redraw) && !m_minimised && isRunning()) draw();
    if (!isRunning()) return;
    // Sleep until the next step is due, or an event comes; a stopped or hidden game
    // waits for events only. Spare time first decodes pictures the game will show.
    int waitMs = 100;
    if (director.isFrameLoopRunning() && !m_minimised) {
        const Ticks spent = static_cast<Ticks>((SDL_GetPerformanceCounter() - m_last) *
                                               static_cast<Uint64>(kTicksPerSecond) / SDL_GetPerformanceFrequency());
        const Ticks left = std::max<Ticks>(0, interval - m_owed - spent);
        waitMs = static_cast<int>((left * 1000 + kTicksPerSecond - 1) / kTicksPerSecond);
    }
    if (m_statistics.draws > 0 && !m_toPreload.empty() && waitMs >= kPreloadWhenMsLeft) {
        m_canvas->preload(m_toPreload.front());
        m_toPreload.erase(m_toPreload.begin());
        return;
    }
    if (waitMs > 0 && SDL_WaitEventTimeout(&event, waitMs)) handle(event);
}

void DesktopSession::frames(long count)
{
    Director& director = m_engine->director();
    for (long i = 0; i < count && isRunning(); ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        m_audio->update();
        director.stepFrame();
        ++m_statistics.steps;
        draw();
    }
}

SDL_Surface* DesktopSession::readPixels()
{
    const Size out = drawableSize();
    const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Drawn again, then read before the present swaps it away; drawn whole, also when
    // nothing changed (an accelerated renderer would not draw it at all).
    if (!m_software) m_canvas->redrawAll();
    letGoOfUnusedPictures();
    drawFrame(m_engine->director(), *m_canvas);
    m_canvas->finishFrame();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const int read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    m_canvas->applyClip();
    m_canvas->present();
    if (read != 0) {
        diag("sdl", "cannot read the window's pixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace eng
