// runDesktop() and saveScreenshot() for a binary that does not link the desktop
// backend: the backend and SDL with every library behind it (video, sound, images,
// fonts) are a module loaded on the first call, so that a headless run that never
// opens a window nor draws a picture never loads them. The module is looked for
// beside the binary (a build folder) and where the install puts it.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/sdl/Desktop.hpp"

#ifndef VELTRANE_DESKTOP_MODULE
#define VELTRANE_DESKTOP_MODULE "veltrane-desktop.so"
#endif
#ifndef VELTRANE_DESKTOP_MODULE_DIR
#define VELTRANE_DESKTOP_MODULE_DIR "."
#endif

namespace eng {
namespace {

namespace fs = std::filesystem;

struct DesktopModule {
    int (*run)(Application&, const DesktopOptions&) = nullptr;
    bool (*screenshot)(Engine&, const std::string&) = nullptr;
    std::string error; // why it could not be loaded
};

DesktopModule load()
{
    DesktopModule module;
    std::error_code failed;
    const fs::path binDir = fs::read_symlink("/proc/self/exe", failed).parent_path();
    if (failed) {
        module.error = "the binary's own path is unknown: " + failed.message();
        return module;
    }
    // The installed place is relative to the binary too, so that a moved tree works.
    for (const fs::path& dir : {binDir, binDir / VELTRANE_DESKTOP_MODULE_DIR}) {
        const fs::path path = (dir / VELTRANE_DESKTOP_MODULE).lexically_normal();
        if (!fs::exists(path, failed)) continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            module.error = why ? why : path.string();
            return module;
        }
        module.run = reinterpret_cast<decltype(module.run)>(dlsym(handle, "veltrane_desktop_run"));
        module.screenshot = reinterpret_cast<decltype(module.screenshot)>(dlsym(handle, "veltrane_desktop_screenshot"));
        if (!module.run || !module.screenshot) {
            module.run = nullptr;
            module.screenshot = nullptr;
            module.error = path.string() + " is not the desktop backend";
        }
        // Kept loaded for the rest of the process.
        return module;
    }
    module.error = std::string("no ") + VELTRANE_DESKTOP_MODULE + " beside " + binDir.string() + " nor in " +
                   (binDir / VELTRANE_DESKTOP_MODULE_DIR).lexically_normal().string();
    return module;
}

const DesktopModule& desktopModule()
{
    static const DesktopModule module = load();
    return module;
}

} // namespace

int runDesktop(Application& app, const DesktopOptions& options)
{
    const DesktopModule& module = desktopModule();
    if (!module.run) {
        std::fprintf(stderr, "%s: cannot load the desktop backend: %s\n", app.config().shortName.c_str(),
                     module.error.c_str());
        return 1;
    }
    return module.run(app, options);
}

bool saveScreenshot(Engine& engine, const std::string& path)
{
    const DesktopModule& module = desktopModule();
    if (!module.screenshot) {
        diag("screenshot", "cannot load the desktop backend: %s", module.error.c_str());
        return false;
    }
    return module.screenshot(engine, path);
}

} // namespace eng
