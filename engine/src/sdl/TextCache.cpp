/*
 * Turns a label into a texture through two maps, one of open fonts and one of rendered texts. When
 * a text is not in its map, the font is opened or reused, the text is drawn to a surface and
 * uploaded, and the outcome is stored even if it failed. Each use of an entry stamps it from a
 * counter, and a full map gives up the entry with the lowest stamp, whose texture goes to the
 * recorded frame.
 */
#include "TextCache.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/Label.hpp"

namespace eng {
namespace {

// Rendered texts kept before the least recently used are let go.
constexpr size_t kTextCacheSize = 256;

} // namespace

TextCache::~TextCache()
{
    for (auto& [key, text] : m_texts) {
        if (text.texture) SDL_DestroyTexture(text.texture);
    }
    for (auto& [key, font] : m_fonts) {
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* TextCache::font(const std::string& file, int size)
{
    const auto key = std::make_pair(file, size);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    // From the bytes the assets read once; a missing font was reported there.
    const std::string* bytes = m_assets.font(file);
    TTF_Font* font = nullptr;
    if (bytes) {
        // The stream reads the asset's bytes in place, so they must stay put while the font is
        // open; closing the font closes the stream.
        SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        font = in ? TTF_OpenFontRW(in, 1, size) : nullptr;
        if (!font) diag("sdl", "cannot open font %s: %s", m_assets.pathOf(file).c_str(), TTF_GetError());
    }
    // A null is stored too, so a font that failed is neither opened nor reported again.
    m_fonts.emplace(key, font);
    return font;
}

SDL_Texture* TextCache::texture(const Label& label, int pixelSize, int* width, int* height)
{
    const Color c = label.color();
    // Packed as RRGGBBAA: 255, 128, 0, 255 gives 0xFF8000FF.
    const std::uint32_t rgba = (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
    auto key = std::make_tuple(label.font(), pixelSize, label.text(), rgba);
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(label.font(), pixelSize);
        if (!f || label.text().empty()) return nullptr;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, label.text().c_str(), SDL_Color{c.r, c.g, c.b, c.a});
        Text text;
        if (surface) {
            text.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            text.width = surface->w;
            text.height = surface->h;
            SDL_FreeSurface(surface);
        }
        // A text that failed is not tried again every frame; it says so once.
        if (!text.texture) diag("sdl", "cannot draw the text \"%s\": %s", label.text().c_str(), TTF_GetError());
        // Done before the insert, as the new entry's stamp is still 0 and would be picked.
        if (m_texts.size() >= kTextCacheSize) {
            auto oldest = std::min_element(m_texts.begin(), m_texts.end(),
                                           [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
            m_frame.retire(oldest->second.texture);
            m_texts.erase(oldest);
        }
        it = m_texts.emplace(std::move(key), text).first;
    }
    it->second.lastUse = ++m_useCounter;
    if (!it->second.texture) return nullptr;
    *width = it->second.width;
    *height = it->second.height;
    return it->second.texture;
}

} // namespace eng
