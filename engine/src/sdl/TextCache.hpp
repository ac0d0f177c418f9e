#pragma once
// Rendered texts, kept by font, pixel size, text and colour so that a label drawn
// frame after frame is rendered once; the least recently used go past a few hundred.
// Fonts are opened once per size.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "RecordedFrame.hpp"
#include "engine/assets/Assets.hpp"

namespace eng {

class Label;

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, AssetLibrary& assets, RecordedFrame& frame)
        : m_renderer(renderer), m_assets(assets), m_frame(frame)
    {
    }
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The label's text rendered at `pixelSize`, and its size in pixels; null when
    // there is nothing to show or it cannot be rendered.
    SDL_Texture* texture(const Label& label, int pixelSize, int* width, int* height);

private:
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUse = 0;
    };
    TTF_Font* font(const std::string& file, int size);

    SDL_Renderer* m_renderer;
    AssetLibrary& m_assets;
    RecordedFrame& m_frame;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::map<std::tuple<std::string, int, std::string, std::uint32_t>, Text> m_texts;
    std::uint64_t m_useCounter = 0;
};

} // namespace eng
