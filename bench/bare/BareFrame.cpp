// veltrane_bare: the baseline for the desktop window. A plain SDL2 program (SDL,
// SDL_image and SDL_ttf only, nothing of the game or its engine) that loads the PNG
// files a runner `dump` names and draws them at the dump's rectangles, fitted 4:3
// into its own window, 60 times a second with its own present, plus the dump's texts,
// one of them changed each second as a clock would.
//
//   veltrane_bare --dump FILE --assets DIR [--window WxH] [--frames N]
//                 [--renderer software|accelerated] [--only-changes 1]
//   veltrane_bare --picture NAME --assets DIR ...   one picture over the whole frame
//
// With --only-changes 1 it is the careful program: it still wakes 60 times a second,
// but draws and presents only when something changed: the first frame, its clock's
// text, and the pulse of the level's more-games button (every 2.2 s it grows to 1.1
// and back in 0.2 s, as in the game).
//
// Prints the time to the first frame, the median cost of a frame (drawing and
// presenting), the CPU time and the peak memory, on standard output.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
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
    bool onlyChanges = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--dump") dumpPath = value;
        else if (arg == "--picture") picture = value;
        else if (arg == "--assets") assets = value;
        else if (arg == "--window") std::sscanf(value.c_str(), "%dx%d", &width, &height);
        else if (arg == "--frames") frames = std::atol(value.c_str());
        else if (arg == "--renderer") rendererName = value;
        else if (arg == "--only-changes") onlyChanges = value == "1";
    }
    if ((dumpPath.empty() && picture.empty()) || assets.empty()) {
        std::fprintf(stderr, "usage: veltrane_bare --dump FILE --assets DIR [--window WxH] [--frames N] "
                             "[--renderer software|accelerated] [--only-changes 1]\n");
        return 2;
    }
    float viewW = 1024, viewH = 768;
    const std::vector<Item> items =
        picture.empty() ? readDump(dumpPath, &viewW, &viewH) : std::vector<Item>{{picture, "", 0, 0, viewW, viewH}};

    SDL_Init(SDL_INIT_VIDEO);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    const bool software = rendererName == "software";
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        std::fprintf(stderr, "veltrane_bare: %s\n", SDL_GetError());
        return 1;
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const float scale = std::min(outW / viewW, outH / viewH);
    const float left = (outW - viewW * scale) / 2, top = (outH - viewH * scale) / 2;
    const bool dense = scale > 1.25f;

    std::map<std::string, SDL_Texture*> textures;
    for (const Item& item : items) {
        if (item.picture.empty() || textures.count(item.picture)) continue;
        std::string path = assets + (dense ? "/2x/" : "/") + item.picture;
        SDL_Texture* texture = IMG_LoadTexture(renderer, path.c_str());
        if (!texture) texture = IMG_LoadTexture(renderer, (assets + "/" + item.picture).c_str());
        textures[item.picture] = texture;
    }
    TTF_Font* font = TTF_OpenFont((assets + "/COASBL_.TTF").c_str(), std::max(8, int(24 * scale)));

    std::vector<double> frameMs;
    double firstFrameMs = -1;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const auto start = std::chrono::steady_clock::now();
        const long second = frame / 60;
        if (onlyChanges && frame > 0 && second == (frame - 1) / 60 && pulseAt(frame) == pulseAt(frame - 1)) {
            // Nothing changed since the last frame: nothing to draw.
            next += period;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
            else next = now;
            continue;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Item& item : items) {
            SDL_FRect dst{left + item.x0 * scale, top + (viewH - item.y1) * scale, (item.x1 - item.x0) * scale,
                          (item.y1 - item.y0) * scale};
            if (item.picture == "moregames.png") {
                const float k = pulseAt(frame);
                dst = {dst.x - dst.w * (k - 1) / 2, dst.y - dst.h * (k - 1) / 2, dst.w * k, dst.h * k};
            }
            if (!item.picture.empty()) {
                if (SDL_Texture* t = textures[item.picture]) SDL_RenderCopyF(renderer, t, nullptr, &dst);
            } else if (font) {
                // A text that changes once a second, like the level's clock.
                std::string text = item.text;
                if (text.find(':') != std::string::npos) text = "00:" + std::to_string(59 - second % 60);
                static std::map<std::string, SDL_Texture*> texts;
                SDL_Texture*& t = texts[text];
                if (!t) {
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                        t = SDL_CreateTextureFromSurface(renderer, s);
                        SDL_FreeSurface(s);
                    }
                }
                if (t) SDL_RenderCopyF(renderer, t, nullptr, &dst);
            }
        }
        SDL_RenderPresent(renderer);
        frameMs.push_back(msSince(start));
        if (firstFrameMs < 0) firstFrameMs = msSince(kStart);
        next += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        else next = now;
    }
    std::sort(frameMs.begin(), frameMs.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("bare: first frame %.1f ms, %ld frames, median frame %.2f ms, cpu %.2f s, peak memory %.1f MiB\n",
                firstFrameMs, frames, frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2], cpu,
                double(usage.ru_maxrss) / 1024.0);
    SDL_Quit();
    return 0;
}
