#include "RendererChoice.hpp"

#include <cstring>
#include <filesystem>

#include "engine/core/Log.hpp"

namespace eng {
namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER

// Whether an OpenGL renderer draws on the CPU (Mesa's llvmpipe or softpipe, or a
// generic software rasteriser).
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

} // namespace

ChosenRenderer createRenderer(SDL_Window* window, RendererChoice choice, bool vsync)
{
    ChosenRenderer chosen;
    const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const bool automatic = choice == RendererChoice::Automatic;
    if (automatic && !mayHaveAGpu()) {
        chosen.reason = "no GPU, so OpenGL would be drawn on the CPU";
    } else if (choice != RendererChoice::Software) {
        chosen.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
        std::string gl;
        if (chosen.renderer && automatic && drawsOnTheCpu(chosen.renderer, &gl)) {
            SDL_DestroyRenderer(chosen.renderer);
            chosen.renderer = nullptr;
            chosen.reason = "OpenGL is drawn on the CPU (" + gl + ")";
        } else if (chosen.renderer) {
            chosen.reason = choice == RendererChoice::Accelerated ? "asked for" : "accelerated drawing";
        } else {
            chosen.reason = std::string("no accelerated renderer: ") + SDL_GetError();
        }
    } else {
        chosen.reason = "asked for";
    }
    if (!chosen.renderer) {
        // Straight into the window's own pixels, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        chosen.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!chosen.renderer) {
        diag("sdl", "cannot draw into the window: %s", SDL_GetError());
        return chosen;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(chosen.renderer, &info);
    chosen.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return chosen;
}

} // namespace eng
