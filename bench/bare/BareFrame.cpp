// veltrane_bare: the baseline for the desktop window. A plain SDL2 program (SDL,
// SDL_image and SDL_ttf only, nothing of the game or its engine) that loads the PNG
// files a runner `dump` names and draws them at the dump's rectangles, fitted 4:3
// into its own window, 60 times a second with its own present, plus the dump's texts,
// one of them changed each second as a clock would.
//
//   veltrane_bare --dump FILE --assets DIR [--window WxH] [--frames N]
//                 [--renderer software|accelerated] [--only-changes 1|2] [--pan 1]
//   veltrane_bare --picture NAME --assets DIR ...   one picture over the whole frame
//
// With --only-changes 1 it still wakes 60 times a second, but draws and presents only
// when something changed: the first frame, its clock's text, and the pulse of the
// level's more-games button (every 2.2 s it grows to 1.1 and back in 0.2 s, as in the
// game). With --only-changes 2 it is the careful program: it draws and presents only
// the boxes that changed, every picture that reaches a box drawn clipped to it. On
// the software renderer it draws into the window's surface, which keeps its pixels,
// and updates only those boxes of the window; on an accelerated one into a texture
// that keeps the frame, shown whole when it changed.
//
// With --pan 1 the dump is of a zoomed scene: the pictures up to the last one larger
// than the view are the zoomed part, which pans by 2 view units a frame, reversing
// every 2 s, as bench/pan/Pan.cpp pans the game's. The careful program draws that part
// once into a texture of its own and each frame copies the part of it in view, then
// the rest over it.
//
// Prints the time to the first frame, the median cost of a frame (drawing and
// presenting), the CPU time (all of it, after the first frame and after the first
// 120 frames) and the peak memory, on standard output.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

const auto kStart = std::chrono::steady_clock::now();

struct Item {
    std::string picture; // empty for a text
    std::string text;
    float x0, y0, x1, y1; // view units, y up
};

// Reads `"key":` values in order from the dump line; enough for the runner's
// output, which writes each node's fields in a fixed order.
std::string stringAfter(const std::string& s, size_t at)
{
    std::string out;
    for (size_t i = at; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

std::vector<Item> readDump(const std::string& path, float* viewW, float* viewH)
{
    std::ifstream in(path);
    std::string line, dump;
    while (std::getline(in, line)) {
        if (line.find("\"kind\":\"dump\"") != std::string::npos) dump = line;
    }
    std::vector<Item> items;
    std::string picture, text;
    bool visible = true;
    int opacity = 255;
    *viewW = 1024;
    *viewH = 768;
    for (size_t i = 0; i < dump.size(); ++i) {
        if (dump.compare(i, 10, "\"picture\":") == 0) picture = stringAfter(dump, i + 11);
        if (dump.compare(i, 7, "\"text\":") == 0) text = stringAfter(dump, i + 8);
        if (dump.compare(i, 10, "\"opacity\":") == 0) opacity = std::atoi(dump.c_str() + i + 10);
        if (dump.compare(i, 10, "\"visible\":") == 0) visible = dump.compare(i + 10, 4, "true") == 0;
        if (dump.compare(i, 7, "\"box\":[") == 0) {
            Item item{picture, text, 0, 0, 0, 0};
            std::sscanf(dump.c_str() + i + 7, "%f,%f,%f,%f", &item.x0, &item.y0, &item.x1, &item.y1);
            if (visible && opacity > 0 && (!picture.empty() || !text.empty()) && item.x1 > item.x0) items.push_back(item);
            picture.clear();
            text.clear();
            visible = true;
            opacity = 255;
        }
    }
    return items;
}

// The more-games button's pulse at a frame: 2 s still, then 0.1 s up to 1.1 and 0.1 s
// back, 132 frames in all.
float pulseAt(long frame)
{
    const long t = frame % 132;
    if (t < 120) return 1;
    return t < 126 ? 1 + 0.1f * float(t - 119) / 6 : 1.1f - 0.1f * float(t - 125) / 6;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv)
{
    std::string dumpPath, picture, assets, rendererName = "software";
    int width = 1024, height = 768;
    long frames = 600;
    int onlyChanges = 0;
    bool pan = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--dump") dumpPath = value;
        else if (arg == "--picture") picture = value;
        else if (arg == "--assets") assets = value;
        else if (arg == "--window") std::sscanf(value.c_str(), "%dx%d", &width, &height);
        else if (arg == "--frames") frames = std::atol(value.c_str());
        else if (arg == "--renderer") rendererName = value;
        else if (arg == "--only-changes") onlyChanges = std::atoi(value.c_str());
        else if (arg == "--pan") pan = value == "1";
    }
    if ((dumpPath.empty() && picture.empty()) || assets.empty()) {
        std::fprintf(stderr, "usage: veltrane_bare --dump FILE --assets DIR [--window WxH] [--frames N] "
                             "[--renderer software|accelerated] [--only-changes 1|2] [--pan 1]\n");
        return 2;
    }
    float viewW = 1024, viewH = 768;
    const std::vector<Item> items =
        picture.empty() ? readDump(dumpPath, &viewW, &viewH) : std::vector<Item>{{picture, "", 0, 0, viewW, viewH}};

    SDL_Init(SDL_INIT_VIDEO);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    const bool software = rendererName == "software";
    const bool careful = onlyChanges == 2;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Careful on the software renderer: straight into the window's surface, which
    // keeps its pixels, so that only the boxes that changed need updating.
    SDL_Renderer* renderer =
        software && careful ? SDL_CreateSoftwareRenderer(SDL_GetWindowSurface(window))
                            : SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        std::fprintf(stderr, "veltrane_bare: %s\n", SDL_GetError());
        return 1;
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const float scale = std::min(outW / viewW, outH / viewH);
    const float left = (outW - viewW * scale) / 2, top = (outH - viewH * scale) / 2;
    const bool dense = scale > 1.25f;
    // Careful on an accelerated renderer: the window's buffers keep nothing between
    // presents, so the frame is kept in a texture.
    SDL_Texture* kept =
        !software && careful ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW, outH)
                             : nullptr;
    if (kept) SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);

    std::map<std::string, SDL_Texture*> textures;
    for (const Item& item : items) {
        if (item.picture.empty() || textures.count(item.picture)) continue;
        std::string path = assets + (dense ? "/2x/" : "/") + item.picture;
        SDL_Texture* texture = IMG_LoadTexture(renderer, path.c_str());
        if (!texture) texture = IMG_LoadTexture(renderer, (assets + "/" + item.picture).c_str());
        textures[item.picture] = texture;
    }
    TTF_Font* font = TTF_OpenFont((assets + "/COASBL_.TTF").c_str(), std::max(8, int(24 * scale)));
    std::map<std::string, SDL_Texture*> texts;

    // Panning: the zoomed part is every item up to the last one wider than the view.
    size_t zoomed = 0;
    if (pan) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].x1 - items[i].x0 > viewW) zoomed = i + 1;
        }
    }
    // The pan's offset in view units after `frame` steps: 2 a step, turning every 120.
    const auto panAt = [&](long frame) {
        if (!pan) return 0.0f;
        const long within = frame % 120;
        return 2.0f * float((frame / 120) % 2 == 0 ? within : 120 - within);
    };
    const auto placed = [&](const Item& item, float dx) {
        return SDL_FRect{left + (item.x0 + dx) * scale, top + (viewH - item.y1) * scale, (item.x1 - item.x0) * scale,
                         (item.y1 - item.y0) * scale};
    };
    const auto drawItem = [&](const Item& item, SDL_FRect dst, long frame) {
        if (item.picture == "moregames.png") {
            const float k = pulseAt(frame);
            dst = {dst.x - dst.w * (k - 1) / 2, dst.y - dst.h * (k - 1) / 2, dst.w * k, dst.h * k};
        }
        if (!item.picture.empty()) {
            if (SDL_Texture* t = textures[item.picture]) SDL_RenderCopyF(renderer, t, nullptr, &dst);
        } else if (font) {
            // A text that changes once a second, like the level's clock.
            std::string text = item.text;
            if (text.find(':') != std::string::npos) text = "00:" + std::to_string(59 - (frame / 60) % 60);
            SDL_Texture*& t = texts[text];
            if (!t) {
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                    t = SDL_CreateTextureFromSurface(renderer, s);
                    SDL_FreeSurface(s);
                }
            }
            if (t) SDL_RenderCopyF(renderer, t, nullptr, &dst);
        }
    };
    // The careful pan draws the zoomed part once into a texture of its own size.
    SDL_Texture* layer = nullptr;
    float layerX0 = 0, layerY1 = 0;
    if (pan && careful && zoomed > 0) {
        float x0 = items[0].x0, y0 = items[0].y0, x1 = items[0].x1, y1 = items[0].y1;
        for (size_t i = 1; i < zoomed; ++i) {
            x0 = std::min(x0, items[i].x0);
            y0 = std::min(y0, items[i].y0);
            x1 = std::max(x1, items[i].x1);
            y1 = std::max(y1, items[i].y1);
        }
        layerX0 = x0;
        layerY1 = y1;
        layer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  int(std::lround((x1 - x0) * scale)), int(std::lround((y1 - y0) * scale)));
        if (layer && SDL_SetRenderTarget(renderer, layer) == 0) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            for (size_t i = 0; i < zoomed; ++i) {
                const Item& item = items[i];
                drawItem(item, {(item.x0 - x0) * scale, (y1 - item.y1) * scale, (item.x1 - item.x0) * scale,
                                (item.y1 - item.y0) * scale}, 0);
            }
            SDL_SetRenderTarget(renderer, kept);
            SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        }
    }
    const SDL_Rect frameRect{int(left), int(top), int(std::lround(viewW * scale)), int(std::lround(viewH * scale))};
    // Every item, or (careful) only those that reach `clip`.
    const auto drawFrame = [&](long frame, const SDL_Rect* clip) {
        const float dx = panAt(frame);
        size_t first = 0;
        if (layer) {
            SDL_RenderSetClipRect(renderer, &frameRect);
            int w = 0, h = 0;
            SDL_QueryTexture(layer, nullptr, nullptr, &w, &h);
            const SDL_Rect dst{int(std::lround(left + (layerX0 + dx) * scale)), int(std::lround(top + (viewH - layerY1) * scale)),
                               w, h};
            SDL_RenderCopy(renderer, layer, nullptr, &dst);
            SDL_RenderSetClipRect(renderer, nullptr);
            first = zoomed;
        }
        for (size_t i = first; i < items.size(); ++i) {
            const SDL_FRect dst = placed(items[i], i < zoomed ? dx : 0);
            if (clip) {
                // The pulse reaches past the box; 1.1 times it and a pixel around.
                const SDL_Rect reach{int(dst.x - dst.w * 0.05f) - 1, int(dst.y - dst.h * 0.05f) - 1,
                                     int(dst.w * 1.1f) + 3, int(dst.h * 1.1f) + 3};
                if (!SDL_HasIntersection(&reach, clip)) continue;
            }
            drawItem(items[i], dst, frame);
        }
    };
    // The box an item may cover at any pulse, in whole pixels.
    const auto reachOf = [&](const Item& item) {
        const SDL_FRect dst = placed(item, 0);
        const float k = item.picture == "moregames.png" ? 1.1f : 1.0f;
        const float x0 = dst.x - dst.w * (k - 1) / 2, y0 = dst.y - dst.h * (k - 1) / 2;
        const int ix = int(std::floor(x0)) - 1, iy = int(std::floor(y0)) - 1;
        return SDL_Rect{ix, iy, int(std::ceil(x0 + dst.w * k)) + 1 - ix, int(std::ceil(y0 + dst.h * k)) + 1 - iy};
    };

    std::vector<double> frameMs;
    double firstFrameMs = -1, firstFrameCpu = 0, settledCpu = 0;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        // The steady part is measured after the first 2 s, as the game's is.
        if (frame == 120) settledCpu = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool newSecond = frame > 0 && frame / 60 != (frame - 1) / 60;
        const bool pulsed = frame > 0 && pulseAt(frame) != pulseAt(frame - 1);
        if (onlyChanges && frame > 0 && !pan && !newSecond && !pulsed) {
            // Nothing changed since the last frame: nothing to draw.
            next += period;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
            else next = now;
            continue;
        }
        std::vector<SDL_Rect> boxes;
        if (careful && frame > 0 && !pan) {
            for (const Item& item : items) {
                const bool clock = item.picture.empty() && item.text.find(':') != std::string::npos;
                if ((clock && newSecond) || (item.picture == "moregames.png" && pulsed)) boxes.push_back(reachOf(item));
            }
        }
        if (kept) SDL_SetRenderTarget(renderer, kept);
        if (boxes.empty()) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            drawFrame(frame, nullptr);
        } else {
            for (const SDL_Rect& box : boxes) {
                SDL_RenderSetClipRect(renderer, &box);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderFillRect(renderer, &box);
                drawFrame(frame, &box);
            }
            SDL_RenderSetClipRect(renderer, nullptr);
        }
        if (kept) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, kept, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        } else if (software && careful) {
            SDL_RenderFlush(renderer);
            if (boxes.empty()) SDL_UpdateWindowSurface(window);
            else SDL_UpdateWindowSurfaceRects(window, boxes.data(), int(boxes.size()));
        } else {
            SDL_RenderPresent(renderer);
        }
        frameMs.push_back(msSince(start));
        if (firstFrameMs < 0) {
            firstFrameMs = msSince(kStart);
            firstFrameCpu = cpuSeconds();
        }
        next += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        else next = now;
    }
    std::sort(frameMs.begin(), frameMs.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = cpuSeconds();
    std::printf("bare: first frame %.1f ms, %ld frames, median frame %.2f ms, cpu %.2f s, "
                "cpu after the first frame %.3f s, cpu after step 120 %.3f s, peak memory %.1f MiB\n",
                firstFrameMs, frames, frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2], cpu, cpu - firstFrameCpu,
                frames > 120 ? cpu - settledCpu : 0.0,
                double(usage.ru_maxrss) / 1024.0);
    SDL_Quit();
    return 0;
}
