#include "SdlCanvas.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/ParticleSystem.hpp"

namespace eng {
namespace {

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979323846f;
// Rendered texts kept before the least recently used are let go.
constexpr size_t kTextCacheSize = 256;

// Magenta and black squares: a picture that is plainly missing.
SDL_Texture* makePlaceholder(SDL_Renderer* renderer)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < 64; ++x) {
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
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(surface->format, 255, 255, 255, static_cast<std::uint8_t>(fall * fall * 255));
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

std::uint8_t toByte(float unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255)); }

} // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, AssetLibrary& assets)
    : m_renderer(renderer), m_assets(assets), m_placeholder(makePlaceholder(renderer)), m_dot(makeDot(renderer))
{
}

SdlCanvas::~SdlCanvas()
{
    for (auto& [name, texture] : m_textures) {
        if (texture && texture != m_placeholder) SDL_DestroyTexture(texture);
    }
    for (auto& [key, text] : m_texts) SDL_DestroyTexture(text.texture);
    for (auto& [key, font] : m_fonts) {
        if (font) TTF_CloseFont(font);
    }
    if (m_placeholder) SDL_DestroyTexture(m_placeholder);
    if (m_dot) SDL_DestroyTexture(m_dot);
}

void SdlCanvas::preload(std::string_view picture) { texture(picture); }

SDL_Texture* SdlCanvas::texture(std::string_view picture)
{
    auto it = m_textures.find(picture);
    if (it != m_textures.end()) return it->second;
    SDL_Texture* loaded = nullptr;
    if (!m_assets.picture(picture).placeholder) {
        const std::string path = m_assets.pathOf(picture);
        if (SDL_Surface* surface = IMG_Load(path.c_str())) {
            loaded = SDL_CreateTextureFromSurface(m_renderer, surface);
            // A picture without an alpha channel is copied without blending.
            if (loaded && !SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) m_opaque.insert(loaded);
            SDL_FreeSurface(surface);
        }
        if (!loaded) diag("sdl", "cannot decode picture %s: %s", path.c_str(), IMG_GetError());
    }
    if (!loaded) loaded = m_placeholder;
    m_textures.emplace(std::string(picture), loaded);
    return loaded;
}

float SdlCanvas::viewHeight() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return static_cast<float>(h);
}

void SdlCanvas::clear(Color color)
{
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_renderer);
}

// Splits toView into a centre, a rotation and two scales, which is what SDL draws.
void SdlCanvas::draw(SDL_Texture* tex, const Affine& toView, Size size, float opacity)
{
    if (!tex) return;
    const Vec2 centre = toView.apply({size.width * 0.5f, size.height * 0.5f});
    const float sx = std::hypot(toView.a, toView.b);
    if (sx == 0) return;
    const float sy = (toView.a * toView.d - toView.b * toView.c) / sx;
    if (sy == 0) return;
    const float angle = std::atan2(toView.b, toView.a) * kRadiansToDegrees;
    const float w = size.width * sx;
    const float h = size.height * std::fabs(sy);
    const SDL_FRect dst{centre.x - w * 0.5f, viewHeight() - centre.y - h * 0.5f, w, h};
    copy({tex, dst, -angle, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE, toByte(opacity), 255, 255, 255,
          SDL_BLENDMODE_BLEND});
}

void SdlCanvas::copy(const SdlCopy& c)
{
    SdlCopy plain = c;
    if (c.alpha == 255 && c.blend == SDL_BLENDMODE_BLEND && m_opaque.count(c.texture)) plain.blend = SDL_BLENDMODE_NONE;
    SDL_SetTextureAlphaMod(c.texture, c.alpha);
    SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
    SDL_SetTextureBlendMode(c.texture, plain.blend);
    // An unturned, unflipped copy takes SDL's plain path, which is much faster on
    // the software renderer than the turning one.
    const double turn = std::fmod(c.angle, 360.0);
    if (turn == 0 && c.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(m_renderer, c.texture, nullptr, &c.dst);
    } else {
        SDL_RenderCopyExF(m_renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
    }
    if (m_recorder) m_recorder->push_back(plain);
}

void SdlCanvas::drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity)
{
    draw(texture(picture), toView, size, opacity);
}

TTF_Font* SdlCanvas::font(const std::string& file, int size)
{
    const auto key = std::make_pair(file, size);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* font = m_assets.isFontFile(file) ? TTF_OpenFont(m_assets.pathOf(file).c_str(), size) : nullptr;
    if (!font) diag("sdl", "cannot open font %s: %s", m_assets.pathOf(file).c_str(), TTF_GetError());
    m_fonts.emplace(key, font);
    return font;
}

SDL_Texture* SdlCanvas::textTexture(const Label& label, int* width, int* height)
{
    const Color c = label.color();
    const std::uint32_t rgba = (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
    const int size = static_cast<int>(std::lround(label.fontSize()));
    auto key = std::make_tuple(label.font(), size, label.text(), rgba);
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(label.font(), size);
        if (!f || label.text().empty()) return nullptr;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, label.text().c_str(), SDL_Color{c.r, c.g, c.b, c.a});
        if (!surface) return nullptr;
        Text text;
        text.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        text.width = surface->w;
        text.height = surface->h;
        SDL_FreeSurface(surface);
        if (!text.texture) return nullptr;
        if (m_texts.size() >= kTextCacheSize) {
            auto oldest = std::min_element(m_texts.begin(), m_texts.end(),
                                           [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
            SDL_DestroyTexture(oldest->second.texture);
            m_texts.erase(oldest);
        }
        it = m_texts.emplace(std::move(key), text).first;
    }
    it->second.lastUse = ++m_useCounter;
    *width = it->second.width;
    *height = it->second.height;
    return it->second.texture;
}

void SdlCanvas::drawText(const Label& label, const Affine& toView, float opacity)
{
    int w = 0, h = 0;
    SDL_Texture* tex = textTexture(label, &w, &h);
    if (!tex) return;
    // Centre the rendered text on the label's box, whatever rounding the two made.
    const Size box = label.contentSize();
    const Size drawn{static_cast<float>(w), static_cast<float>(h)};
    const Affine shift{1, 0, 0, 1, (box.width - drawn.width) * 0.5f, (box.height - drawn.height) * 0.5f};
    draw(tex, toView * shift, drawn, opacity);
}

void SdlCanvas::drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity)
{
    const ParticleSimulation* simulation = system.simulation();
    if (!simulation || !m_dot) return;
    const float scale = std::hypot(parentToView.a, parentToView.b);
    const float height = viewHeight();
    const SDL_BlendMode blend =
        simulation->description().blend == ParticleBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (const Particle& p : simulation->particles()) {
        const Vec2 at = parentToView.apply({p.x, p.y});
        const float size = std::max(0.0f, p.size) * scale;
        if (size <= 0) continue;
        const SDL_FRect dst{at.x - size * 0.5f, height - at.y - size * 0.5f, size, size};
        // The dot is round: its spin would not show, so it is not turned.
        copy({m_dot, dst, 0, SDL_FLIP_NONE, toByte(p.a * opacity), toByte(p.r), toByte(p.g), toByte(p.b), blend});
    }
}

void SdlCanvas::fillView(Color color)
{
    if (color.a == 0) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(m_renderer, nullptr);
}

} // namespace eng
