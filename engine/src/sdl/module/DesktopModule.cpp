// The desktop backend's entry points when it is built as a module of its own, which
// the game's binary loads only when it opens a window or draws a picture
// (loader/DesktopLoader.cpp). Plain C names, so that they can be looked up by name;
// the module is linked to bind its own functions to itself, so these reach its own
// runDesktop and saveScreenshot, not the binary's loader of the same names.
#include "engine/sdl/Desktop.hpp"

extern "C" {

__attribute__((visibility("default"))) int veltrane_desktop_run(eng::Application& app,
                                                                 const eng::DesktopOptions& options)
{
    return eng::runDesktop(app, options);
}

__attribute__((visibility("default"))) bool veltrane_desktop_screenshot(eng::Engine& engine, const std::string& path)
{
    return eng::saveScreenshot(engine, path);
}

} // extern "C"
