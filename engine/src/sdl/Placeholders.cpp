/*
 * Paints two small textures on the CPU at construction and destroys them with the object. Each
 * goes through a temporary RGBA32 surface that is freed once the renderer has made a texture from
 * it. If either step fails the pointer is null, and the getters hand that null out. The object
 * must go before its renderer, since SDL destroys a renderer's textures with it.
 */
#include "Placeholders.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

// Magenta and black squares: a picture that is plainly missing.
SDL_Texture* makePlaceholder(SDL_Renderer* renderer)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < 64; ++x) {
            // Squares of 16 pixels: (20, 5) gives 1 + 0, odd, so black; (20, 20) gives 1 + 1,
            // even, so magenta.
            const bool magenta = ((x / 16) + (y / 16)) % 2 == 0;
            row[x] = magenta ? SDL_MapRGBA(surface->format, 255, 0, 255, 255) : SDL_MapRGBA(surface->format, 0, 0, 0, 255);
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

// A soft round dot, the shape of every particle.
SDL_Texture* makeDot(SDL_Renderer* renderer)
{
    constexpr int size = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1;
            const float dy = (y + 0.5f) / size * 2 - 1;
            // Clamped before squaring: a corner pixel lies 1.37 from the centre, and the square of
            // -0.37 would show as alpha 34.
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(surface->format, 255, 255, 255, static_cast<std::uint8_t>(fall * fall * 255));
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

} // namespace

Placeholders::Placeholders(SDL_Renderer* renderer) : m_missing(makePlaceholder(renderer)), m_dot(makeDot(renderer)) {}

Placeholders::~Placeholders()
{
    if (m_missing) SDL_DestroyTexture(m_missing);
    if (m_dot) SDL_DestroyTexture(m_dot);
}

} // namespace eng
