#pragma once
// One run of the game in a window: the engine, the window and its renderer, the
// canvas and the sound, and the loop's steps. runDesktop() drives it until the end;
// tests drive it frame by frame. SDL's video must be initialised before it opens.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopInput.hpp"
#include "SdlAudio.hpp"
#include "SdlCanvas.hpp"
#include "engine/backend/FramePacer.hpp"
#include "engine/backend/WindowFit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/sdl/Desktop.hpp"

namespace eng {

class Application;

class Label;

class DesktopSession {
public:
    DesktopSession(Application& app, const DesktopOptions& options);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The start-up: the game opens its window through the view factory. False (and a
    // diag) when the window could not be opened.
    bool start();

    // One turn of the loop: events, the game steps that are due, a drawn frame if
    // anything changed, then a sleep until the next step is due.
    void turn();
    // Tests: `count` game steps, each drawn, with events handled and no sleeping.
    void frames(long count);
    // Handles one event as if it came from the window.
    void handle(const SDL_Event& event);
    // Draws the current frame now and presents it; a frame that nothing can have
    // changed since one that changed nothing is not looked at.
    void draw();
    // The window's drawn pixels, RGBA32; null on failure. The caller frees it.
    SDL_Surface* readPixels();

    bool isRunning() const;
    Engine& engine() { return *m_engine; }
    SdlCanvas& canvas() { return *m_canvas; }
    SDL_Window* window() const { return m_window; }
    const char* rendererName() const;
    bool usesSoftwareRenderer() const { return m_software; }
    // Why the renderer was chosen, for --measure and the diag line.
    const std::string& rendererReason() const { return m_rendererReason; }

    struct Statistics {
        long steps = 0;
        long draws = 0;
        long looked = 0; // of the draws, those that walked the scene (the rest found it still)
        std::vector<double> drawMs; // with --measure: each drawn frame, drawing and presenting
        double firstFrameMs = -1;   // from the process start
        double firstFrameCpu = -1;  // CPU seconds of the process when it was shown
    };
    const Statistics& statistics() const { return m_statistics; }
    // CPU seconds the process has used so far, all its threads, user and system.
    static double cpuSeconds();

private:
    std::optional<Size> openWindow(const std::string& viewName);
    Size drawableSize() const;
    void refit();
    void toBackground();
    void toForeground();
    void keyDown(const SDL_KeyboardEvent& key);
    void letGoOfUnusedPictures();
    void takeEvents();

    void settingsChanged(std::string_view op);
    void drawWithNotice(); // the game's frame, and the notice over it while it shows

    Application& m_app;
    DesktopOptions m_options;
    std::unique_ptr<AssetLibrary> m_soundFiles;
    std::unique_ptr<SdlAudio> m_audio;
    std::unique_ptr<Engine> m_engine;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    PictureDecoder m_decoder;
    std::unique_ptr<SdlCanvas> m_canvas;
    std::unique_ptr<DesktopInput> m_input;
    bool m_software = false;
    bool m_keptFrame = false; // frames drawn into a texture that keeps them
    std::string m_rendererReason;
    Size m_visible;
    bool m_opened = false;

    bool m_quit = false;
    bool m_minimised = false;
    bool m_background = false;
    bool m_redraw = true;
    // The player's line when saving fails: shown once until saving works again.
    std::unique_ptr<Label> m_notice;
    Uint32 m_noticeUntil = 0; // SDL ticks; 0: none showing
    bool m_unsaved = false;
    int m_windowedWidth = 0, m_windowedHeight = 0;
    std::vector<std::string> m_toPreload;
    Uint64 m_last = 0;
    FramePacer m_pacer;
    std::uint64_t m_sceneChanges = ~std::uint64_t(0);
    std::uint64_t m_drawnChanges = 0; // the scenes' count of changes at the last frame looked at
    Statistics m_statistics;
};

} // namespace eng
