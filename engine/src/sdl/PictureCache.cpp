#include "PictureCache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/backend/ViewPlacement.hpp"
#include "engine/core/Log.hpp"

namespace eng {
namespace {

// Draws in a row at one size before a copy at that size is made.
constexpr int kSteadyDrawsForCopy = 3;
// Pictures at least this large (in pixels) lose their fully transparent borders,
// when that saves at least a fifth of them.
constexpr int kTrimFromPixels = 256 * 256;
constexpr double kTrimWhenKeeping = 0.8;
constexpr int kAlphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;

// The smallest rectangle holding every pixel that is not fully transparent; empty
// (w == 0) when there is none. `surface` is ARGB8888: alpha is the fourth byte in
// memory on a little-endian machine, the first on a big-endian one.
SDL_Rect visibleBounds(const SDL_Surface* surface)
{
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x * 4 + kAlphaByte] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, AssetLibrary& assets, RecordedFrame& frame, SDL_Texture* missing,
                           bool smooth)
    : m_renderer(renderer), m_assets(assets), m_frame(frame), m_placeholder(missing), m_smooth(smooth)
{
}

PictureCache::~PictureCache()
{
    for (auto& [name, picture] : m_pictures) release(picture);
}

void PictureCache::releaseSized(Picture& p)
{
    m_frame.retire(p.sized);
    p.sized = nullptr;
    p.sizedW = p.sizedH = 0;
}

void PictureCache::release(Picture& p)
{
    releaseSized(p);
    for (Raster* r : {&p.base, &p.dense}) {
        if (r->texture != m_placeholder) m_frame.retire(r->texture);
        r->texture = nullptr;
    }
}

void PictureCache::retainOnly(const std::set<std::string, std::less<>>& names)
{
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        // A wide painting lives as long as the picture it stands for.
        const std::string_view prefix = kWidePictureFolder;
        const bool wide = it->first.size() > prefix.size() + 1 && it->first.compare(0, prefix.size(), prefix) == 0 &&
                          it->first[prefix.size()] == '/';
        if (names.count(it->first) || (wide && names.count(std::string_view(it->first).substr(prefix.size() + 1)))) {
            ++it;
            continue;
        }
        release(it->second);
        it = m_pictures.erase(it);
    }
}

bool PictureCache::holdsDense(std::string_view name) const
{
    auto it = m_pictures.find(name);
    return it != m_pictures.end() && it->second.dense.texture != nullptr;
}

PictureCache::Raster PictureCache::load(const std::string& path, bool reportFailure)
{
    Raster raster;
    SDL_Surface* surface = m_decoder ? m_decoder->take(path) : decodePicture(path);
    if (!surface) {
        if (reportFailure) diag("sdl", "cannot decode picture %s: %s", path.c_str(), IMG_GetError());
        return raster;
    }
    raster.width = surface->w;
    raster.height = surface->h;
    raster.crop = {0, 0, surface->w, surface->h};
    // A picture without an alpha channel is copied without blending.
    raster.opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format);
    SDL_Surface* part = nullptr; // borrows the pixels of the kept rectangle
    if (!raster.opaque && surface->w * surface->h >= kTrimFromPixels &&
        surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        const SDL_Rect bounds = visibleBounds(surface);
        if (bounds.w == 0) {
            raster.empty = true;
        } else if (double(bounds.w) * bounds.h <= kTrimWhenKeeping * double(surface->w) * surface->h) {
            auto* first = static_cast<std::uint8_t*>(surface->pixels) + bounds.y * surface->pitch + bounds.x * 4;
            part = SDL_CreateRGBSurfaceWithFormatFrom(first, bounds.w, bounds.h, 32, surface->pitch,
                                                      SDL_PIXELFORMAT_ARGB8888);
            if (part) raster.crop = bounds;
        }
    }
    if (!raster.empty) {
        raster.texture = SDL_CreateTextureFromSurface(m_renderer, part ? part : surface);
        // Smooth scaling costs a GPU nothing; the software renderer keeps the fast
        // nearest pixel for pictures in motion (steady ones get a smooth sized copy).
        if (raster.texture && m_smooth) SDL_SetTextureScaleMode(raster.texture, SDL_ScaleModeLinear);
        if (!raster.texture) diag("sdl", "cannot make a texture of %s: %s", path.c_str(), SDL_GetError());
    }
    if (part) SDL_FreeSurface(part);
    SDL_FreeSurface(surface);
    return raster;
}

PictureCache::Picture& PictureCache::picture(std::string_view name)
{
    auto it = m_pictures.find(name);
    if (it != m_pictures.end()) return it->second;
    Picture p;
    if (!m_assets.picture(name).placeholder) p.base = load(m_assets.pathOf(name), true);
    if (!p.base.texture && !p.base.empty) {
        // Missing or undecodable: the placeholder, never a dense raster.
        p.base.texture = m_placeholder;
        p.base.width = p.base.height = 64;
        p.base.crop = {0, 0, 64, 64};
        p.base.opaque = true;
        p.denseTried = true;
    }
    return m_pictures.emplace(std::string(name), p).first->second;
}

void PictureCache::drawRaster(const Raster& raster, const Placement& placement, Uint8 alpha)
{
    if (raster.empty || !raster.texture) return;
    SDL_FRect dst = keptPart(placement.dst, raster.width, raster.height, raster.crop);
    if (placement.flip == SDL_FLIP_VERTICAL) {
        // Flipped, the kept part sits mirrored in the whole.
        dst.y = placement.dst.y + placement.dst.h - (dst.y - placement.dst.y) - dst.h;
    }
    m_frame.addCopy(raster.texture, dst, placement, alpha, raster.opaque);
}

void PictureCache::makeSized(Picture& p, const Raster& raster, int w, int h, bool dense)
{
    releaseSized(p);
    const SDL_FRect part = keptPart({0, 0, float(w), float(h)}, raster.width, raster.height, raster.crop);
    const int cw = std::max(1, static_cast<int>(std::lround(part.w)));
    const int ch = std::max(1, static_cast<int>(std::lround(part.h)));
    // In the pictures' own formats: an opaque copy then copies as plain rows.
    const Uint32 format = raster.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* sized = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, cw, ch);
    if (!sized) return;
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, sized) != 0) {
        SDL_DestroyTexture(sized);
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_SetTextureAlphaMod(raster.texture, 255);
    SDL_SetTextureColorMod(raster.texture, 255, 255, 255);
    SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(raster.texture, SDL_ScaleModeLinear);
    SDL_RenderCopy(m_renderer, raster.texture, nullptr, nullptr);
    SDL_SetTextureScaleMode(raster.texture, m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderTarget(m_renderer, previous);
    m_frame.applyClip();
    p.sized = sized;
    p.sizedW = w;
    p.sizedH = h;
    p.sizedFromDense = dense;
}

void PictureCache::draw(std::string_view name, const Placement& placement, Uint8 alpha)
{
    const size_t known = m_pictures.size();
    Picture& p = picture(name);
    if (m_pictures.size() != known) m_settled = false;
    // What a later draw of the same placement would find otherwise.
    const auto state = [&p] {
        return std::make_tuple(p.denseTried, p.baseUnloaded, p.sized, p.lastW, p.lastH, p.lastDense, p.steadyDraws);
    };
    const auto before = state();
    drawOf(p, name, placement, alpha);
    if (state() != before) m_settled = false;
}

void PictureCache::drawOf(Picture& p, std::string_view name, const Placement& placement, Uint8 alpha)
{
    const float enlarged = std::max(placement.dst.w / float(std::max(1, p.base.width)),
                                    placement.dst.h / float(std::max(1, p.base.height)));
    if (enlarged > kDenseFromScale && !p.denseTried) {
        p.denseTried = true;
        // A pack without dense rasters is fine: the first raster is drawn enlarged.
        // Under the same header check and budget as the first picture.
        const std::string dense = std::string(kDenseRasterFolder) + "/" + std::string(name);
        if (m_assets.densePicture(name)) p.dense = load(m_assets.pathOf(dense), true);
    }
    const bool useDense = enlarged > kDenseFromScale && (p.dense.texture || p.dense.empty);
    if (useDense && p.base.texture && p.base.texture != m_placeholder) {
        // Not drawn while the dense raster is; decoded again if it is needed again.
        m_frame.retire(p.base.texture);
        p.base.texture = nullptr;
        p.baseUnloaded = true;
    } else if (!useDense && p.baseUnloaded) {
        p.baseUnloaded = false;
        p.base = load(m_assets.pathOf(name), true);
    }
    const Raster& raster = useDense ? p.dense : p.base;
    if (raster.empty || !raster.texture) return;

    const bool unturned = std::fmod(placement.angle, 360.0) == 0 && placement.flip == SDL_FLIP_NONE;
    const int w = static_cast<int>(std::lround(placement.dst.w));
    const int h = static_cast<int>(std::lround(placement.dst.h));
    if (!unturned || raster.texture == m_placeholder || (w == raster.width && h == raster.height) || w <= 0 || h <= 0) {
        drawRaster(raster, placement, alpha);
        return;
    }
    if (w == p.lastW && h == p.lastH && useDense == p.lastDense) {
        p.steadyDraws = std::min(p.steadyDraws + 1, kSteadyDrawsForCopy);
    } else {
        p.lastW = w;
        p.lastH = h;
        p.lastDense = useDense;
        p.steadyDraws = 1;
    }
    const bool haveCopy = p.sized && p.sizedW == w && p.sizedH == h && p.sizedFromDense == useDense;
    if (!haveCopy && p.steadyDraws >= kSteadyDrawsForCopy) makeSized(p, raster, w, h, useDense);
    if (p.sized && p.sizedW == w && p.sizedH == h && p.sizedFromDense == useDense) {
        // One to one, on whole pixels.
        const SDL_FRect part = keptPart({std::round(placement.dst.x), std::round(placement.dst.y), float(w), float(h)},
                                        raster.width, raster.height, raster.crop);
        int tw = 0, th = 0;
        SDL_QueryTexture(p.sized, nullptr, nullptr, &tw, &th);
        const SDL_FRect dst{std::round(part.x), std::round(part.y), float(tw), float(th)};
        m_frame.addCopy(p.sized, dst, placement, alpha, raster.opaque);
        return;
    }
    drawRaster(raster, placement, alpha);
}

} // namespace eng
