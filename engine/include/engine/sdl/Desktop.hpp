#pragma once
// The desktop backend on SDL2: a window with drawing, sound and input, and screenshots
// drawn by the same code without a display.
#include <chrono>
#include <string>

#include "engine/core/Engine.hpp"

namespace eng {

class Application;

// How the window is drawn: by what the machine has (the accelerated renderer, but
// SDL's software renderer where OpenGL itself is a software rasteriser), or as asked.
enum class RendererChoice { Automatic, Software, Accelerated };

struct DesktopOptions {
    std::string assetDirectory;
    std::string settingsPath; // empty: kept in memory only, no lock (the application names its default)
    int width = 1024;          // window size in screen coordinates
    int height = 768;
    bool fullscreen = false;
    bool vsync = true;
    // Fill the window, stretching the art per axis, instead of the largest 4:3 frame.
    bool stretch = false;
    RendererChoice renderer = RendererChoice::Automatic;
    // Start at this screen class after the start-up (measurements); empty: none.
    std::string scene;
    std::uint64_t seed = 1;
    // Stop after this many frames (0: run until the window closes); for measurements.
    long frameLimit = 0;
    // Print the time from `processStart` to the first frame shown, and at the end
    // the frames run and drawn, the median cost of a drawn frame, the CPU time and
    // the peak memory, on standard error.
    bool measure = false;
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Opens the window, runs the game until the window closes, the game ends or the
// process is told to stop (SIGTERM, SIGHUP, SIGINT), and returns the process exit
// status. With no display it says so and returns 1.
//
// The visible size is chosen once, from the window's drawable when it opens; a
// later resize or fullscreen fits the same frame anew. Escape asks the game to go
// back; F11 and Alt+Enter toggle fullscreen.
int runDesktop(Application& app, const DesktopOptions& options);

// Draws the current frame of the engine into a PNG file with the desktop's drawing
// code, on a software renderer: no display is needed. False (and a diag) on failure.
bool saveScreenshot(Engine& engine, const std::string& path);

} // namespace eng
