#include "DesktopSession.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "RendererChoice.hpp"
#include "engine/backend/Canvas.hpp"
#include "engine/backend/Lifecycle.hpp"
#include "engine/backend/ViewPlacement.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/DrawnChanges.hpp"
#include "engine/scene/Label.hpp"

namespace eng {
namespace {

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

Ticks ticksBetween(Uint64 from, Uint64 to)
{
    return static_cast<Ticks>((to - from) * static_cast<Uint64>(kTicksPerSecond) / SDL_GetPerformanceFrequency());
}

// How long the player's line about a failed save stays over the frame.
constexpr Uint32 kNoticeMs = 5000;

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
    m_engine->settings().setObserver([this](std::string_view op, std::string_view, int) { settingsChanged(op); });
}

void DesktopSession::settingsChanged(std::string_view op)
{
    if (op == "write" || op == "flush") m_unsaved = false;
    if (op != "unsaved" || m_unsaved) return;
    m_unsaved = true;
    const AppConfig config = m_app.config();
    const std::string text = config.unsavedNotice.empty() ? "The progress cannot be saved." : config.unsavedNotice;
    diag("desktop", "the progress is not being saved; told the player: %s", text.c_str());
    if (config.noticeFont.empty()) return;
    m_notice = std::make_unique<Label>(LabelDef{.font = config.noticeFont, .size = 22, .text = text});
    m_noticeUntil = SDL_GetTicks() + kNoticeMs;
    if (m_noticeUntil == 0) m_noticeUntil = 1;
    m_redraw = true;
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

std::optional<Size> DesktopSession::openWindow(const std::string& viewName)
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
    // The taskbar shows the product, not the name the game gave its view.
    const std::string title = m_app.config().name.empty() ? viewName : m_app.config().name;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.width,
                                m_options.height, flags);
    if (!m_window) {
        diag("sdl", "cannot open a window: %s", SDL_GetError());
        return std::nullopt;
    }
    ChosenRenderer chosen = createRenderer(m_window, m_options.renderer, m_options.vsync);
    m_renderer = chosen.renderer;
    m_software = chosen.software;
    m_rendererReason = std::move(chosen.reason);
    if (!m_renderer) return std::nullopt;
    m_canvas = std::make_unique<SdlCanvas>(m_renderer, m_engine->assets());
    m_canvas->setDecoder(&m_decoder);
    // The software renderer draws into the window's own surface, which keeps its
    // pixels; an accelerated one into a texture that keeps them.
    if (m_software) m_canvas->presentChangesTo(m_window);
    else m_keptFrame = m_canvas->keepFrameInTexture();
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
    m_input = std::make_unique<DesktopInput>(m_engine->director(), m_engine->touches());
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
    const StartResult started = startApplication(m_app, m_engine->director(), m_options.scene);
    if (started == StartResult::NoView || !m_opened) return false;
    if (started == StartResult::NoScene) {
        diag("sdl", "no screen class %s; staying on the first screen", m_options.scene.c_str());
    }
    m_last = SDL_GetPerformanceCounter();
    return true;
}

double DesktopSession::cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    enterBackground(m_app, m_engine->director());
}

void DesktopSession::toForeground()
{
    if (!m_background) return;
    m_background = false;
    enterForeground(m_app, m_engine->director());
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
    } else if ((key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK) && !key.repeat) {
        // AC_BACK: SDL's name for a phone's back button.
        requestBack(m_app, m_engine->director());
    }
}

void DesktopSession::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: m_quit = true; break;
    case SDL_WINDOWEVENT:
        // A window closed before this one may still have events queued: not ours.
        if (e.window.windowID != SDL_GetWindowID(m_window)) break;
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
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: m_input->handle(e, {m_window, drawableSize(), m_canvas->fit()}); break;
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

void DesktopSession::drawWithNotice()
{
    drawFrame(m_engine->director(), *m_canvas);
    if (m_noticeUntil != 0) {
        if (SDL_TICKS_PASSED(SDL_GetTicks(), m_noticeUntil)) m_noticeUntil = 0;
        else m_canvas->drawNotice(*m_notice);
    }
    m_canvas->finishFrame();
}

void DesktopSession::draw()
{
    letGoOfUnusedPictures();
    const auto start = std::chrono::steady_clock::now();
    // No node, zoom or scene changed since a frame that changed nothing, and the canvas
    // would draw that frame the same: the window shows it already.
    const bool still = !m_redraw && m_noticeUntil == 0 && drawnChanges() == m_drawnChanges && m_canvas->atRest();
    if (!still) {
        m_drawnChanges = drawnChanges();
        drawWithNotice();
        m_canvas->present();
        ++m_statistics.looked;
    }
    if (m_options.measure) m_statistics.drawMs.push_back(millisecondsSince(start));
    ++m_statistics.draws;
    m_redraw = false;
    if (m_statistics.firstFrameMs < 0) {
        m_statistics.firstFrameMs = millisecondsSince(m_options.processStart);
        if (m_options.measure) m_statistics.firstFrameCpu = cpuSeconds();
        // After the first frame: opening the sound device can take a while.
        m_audio->open();
        m_last = SDL_GetPerformanceCounter();
    }
}

void DesktopSession::turn()
{
    Director& director = m_engine->director();
    takeEvents();
    m_input->poll();
    m_audio->update();
    const Uint64 now = SDL_GetPerformanceCounter();
    const Ticks elapsed = ticksBetween(m_last, now);
    m_last = now;
    const long steps = m_pacer.advance(director, elapsed);
    m_statistics.steps += steps;
    const bool stepped = steps > 0;
    letGoOfUnusedPictures();
    // The notice's time is up: the frame goes back to the game's alone.
    if (m_noticeUntil != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), m_noticeUntil)) m_redraw = true;
    // Never more often than the game steps, whatever the renderer says of vsync.
    if ((stepped || m_redraw) && !m_minimised && isRunning()) draw();
    if (!isRunning()) return;
    // Sleep until the next step is due, or an event comes; a stopped or hidden game
    // waits for events only. Spare time first decodes pictures the game will show.
    int waitMs = 100;
    if (director.isFrameLoopRunning() && !m_minimised) {
        const Ticks left = m_pacer.untilNextStep(director, ticksBetween(m_last, SDL_GetPerformanceCounter()));
        waitMs = static_cast<int>((left * 1000 + kTicksPerSecond - 1) / kTicksPerSecond);
    }
    if (m_statistics.draws > 0 && !m_toPreload.empty() && waitMs >= kPreloadWhenMsLeft) {
        m_canvas->preload(m_toPreload.front());
        m_toPreload.erase(m_toPreload.begin());
        return;
    }
    if (waitMs <= 0) return;
    if (director.isFrameLoopRunning() && !m_minimised) {
        // The next turn takes what came meanwhile, before the step it is due for: as
        // soon as anything of it could be drawn. Waiting for events instead would ask
        // the window system for them on every wake as well.
        SDL_Delay(static_cast<Uint32>(waitMs));
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, waitMs)) handle(event);
}

void DesktopSession::takeEvents()
{
    // One look at the window system a turn: SDL_PollEvent would look again for each
    // event, and once more to find there is none.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

void DesktopSession::frames(long count)
{
    Director& director = m_engine->director();
    for (long i = 0; i < count && isRunning(); ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        m_input->poll();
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
    // Drawn again, then read before the present swaps it away: what the window's
    // surface or the kept texture holds; without either, drawn whole, also when
    // nothing changed (it would not be drawn at all).
    if (!m_software && !m_keptFrame) m_canvas->redrawAll();
    letGoOfUnusedPictures();
    drawWithNotice();
    const bool read = m_canvas->readFrame(surface);
    m_canvas->present();
    if (!read) {
        diag("sdl", "cannot read the window's pixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace eng
