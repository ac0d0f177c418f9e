#include "SdlCanvas.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "ChangedArea.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/ViewPlacement.hpp"

namespace eng {
namespace {

bool sameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979323846f;
// Rendered texts kept before the least recently used are let go.
constexpr size_t kTextCacheSize = 256;
// Past this enlargement of the pack's raster, its dense raster is drawn instead.
constexpr float kDenseFromScale = 1.25f;
// Draws in a row at one size before a copy at that size is made.
constexpr int kSteadyDrawsForCopy = 3;
// Pictures at least this large (in pixels) lose their fully transparent borders,
// when that saves at least a fifth of them.
constexpr int kTrimFromPixels = 256 * 256;
constexpr double kTrimWhenKeeping = 0.8;
// Frames in a row with the same first copies before they make a backdrop, and the
// fewest copies worth one.
constexpr int kSteadyFramesForBackdrop = 3;
constexpr size_t kFewestBackdropCopies = 2;
constexpr int kAlphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;
// Past this share of the frame changed, a frame over the backdrop is drawn whole.
constexpr double kMostChangedShare = 0.5;
// Pixels around a copy's rectangle that its drawing may touch (rounding).
constexpr int kCopyMargin = 2;
// Text is rendered at the drawn scale rounded to eighths: sharp, and few sizes.
constexpr float kTextScaleSteps = 8;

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

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, AssetLibrary& assets, bool smooth)
    : m_renderer(renderer), m_assets(assets), m_placeholder(makePlaceholder(renderer)), m_dot(makeDot(renderer))
{
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_smooth = smooth || !software;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const Size out{static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
    m_fit = WindowFit::of(out, out, true);
}

SdlCanvas::~SdlCanvas()
{
    for (auto& [name, picture] : m_pictures) release(picture);
    for (auto& [key, text] : m_texts) SDL_DestroyTexture(text.texture);
    for (auto& [key, font] : m_fonts) {
        if (font) TTF_CloseFont(font);
    }
    for (SDL_Texture* texture : m_graveyard) SDL_DestroyTexture(texture);
    if (m_backdrop) SDL_DestroyTexture(m_backdrop);
    if (m_placeholder) SDL_DestroyTexture(m_placeholder);
    if (m_dot) SDL_DestroyTexture(m_dot);
}

bool SdlCanvas::Command::operator==(const Command& o) const
{
    return texture == o.texture && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           angle == o.angle && centre.x == o.centre.x && centre.y == o.centre.y && turned == o.turned &&
           flip == o.flip && r == o.r && g == o.g && b == o.b && a == o.a && blend == o.blend && wide == o.wide;
}

void SdlCanvas::destroyTexture(SDL_Texture* texture)
{
    if (!texture) return;
    // A copy of it may be waiting in this frame, and the last frame's copies may
    // name it (a new texture could come back at the same address).
    if (m_collecting) m_graveyard.push_back(texture);
    else SDL_DestroyTexture(texture);
    forgetBackdrop();
    m_lastCommands.clear();
}

void SdlCanvas::forgetBackdrop()
{
    if (m_backdrop) SDL_DestroyTexture(m_backdrop);
    m_backdrop = nullptr;
    m_backdropCopies = 0;
}

void SdlCanvas::setFit(const WindowFit& fit)
{
    m_fit = fit;
    m_windowHoldsLast = false;
    m_outputHoldsLast = false;
    forgetBackdrop();
    m_lastCommands.clear();
    applyClip();
}

SDL_Rect SdlCanvas::frameRect() const
{
    const WindowFit& fit = m_fit;
    return {static_cast<int>(fit.left), static_cast<int>(fit.top), static_cast<int>(std::lround(fit.width())),
            static_cast<int>(std::lround(fit.height()))};
}

SDL_Rect SdlCanvas::outputRect() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {0, 0, w, h};
}

// The clip of one copy: the frame, or the whole output for a wide painting, within
// the part being drawn again. False when nothing of it may be drawn there.
bool SdlCanvas::clipFor(const Command& c)
{
    SDL_Rect clip = c.wide ? outputRect() : frameRect();
    if (m_area.w > 0 && !SDL_IntersectRect(&clip, &m_area, &clip)) return false;
    // (An empty rectangle would turn clipping off altogether.)
    if (clip.w <= 0 || clip.h <= 0) return false;
    SDL_RenderSetClipRect(m_renderer, &clip);
    return true;
}

void SdlCanvas::applyClip()
{
    const SDL_Rect frame = frameRect();
    SDL_RenderSetClipRect(m_renderer, &frame);
}

void SdlCanvas::presentChangesTo(SDL_Window* window)
{
    m_window = window;
    m_windowHoldsLast = false;
}

// Every pixel a command may touch.
SDL_Rect SdlCanvas::bounds(const Command& c) const
{
    float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
    if (c.turned) {
        // Turned about its centre: within the circle through its farthest corner.
        const float dx = std::max(std::fabs(c.centre.x), std::fabs(c.dst.w - c.centre.x));
        const float dy = std::max(std::fabs(c.centre.y), std::fabs(c.dst.h - c.centre.y));
        const float r = std::hypot(dx, dy);
        const float cx = c.dst.x + c.centre.x, cy = c.dst.y + c.centre.y;
        x0 = cx - r;
        y0 = cy - r;
        x1 = cx + r;
        y1 = cy + r;
    }
    const int left = static_cast<int>(std::floor(x0)) - kCopyMargin;
    const int top = static_cast<int>(std::floor(y0)) - kCopyMargin;
    return {left, top, static_cast<int>(std::ceil(x1)) + kCopyMargin - left,
            static_cast<int>(std::ceil(y1)) + kCopyMargin - top};
}

void SdlCanvas::preload(std::string_view name) { picture(name); }

void SdlCanvas::releaseSized(Picture& p)
{
    destroyTexture(p.sized);
    p.sized = nullptr;
    p.sizedW = p.sizedH = 0;
}

void SdlCanvas::release(Picture& p)
{
    releaseSized(p);
    for (Raster* r : {&p.base, &p.dense}) {
        if (r->texture != m_placeholder) destroyTexture(r->texture);
        r->texture = nullptr;
    }
}

void SdlCanvas::retainOnly(const std::set<std::string, std::less<>>& names)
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

bool SdlCanvas::holdsDense(std::string_view name) const
{
    auto it = m_pictures.find(name);
    return it != m_pictures.end() && it->second.dense.texture != nullptr;
}

std::uint64_t SdlCanvas::pictureBytes() const
{
    std::uint64_t bytes = 0;
    for (const auto& [name, p] : m_pictures) {
        for (const Raster* r : {&p.base, &p.dense}) {
            if (r->texture && r->texture != m_placeholder) bytes += std::uint64_t(r->crop.w) * std::uint64_t(r->crop.h) * 4;
        }
        bytes += std::uint64_t(p.sizedW) * std::uint64_t(p.sizedH) * 4;
    }
    return bytes;
}

SdlCanvas::Raster SdlCanvas::load(const std::string& path, bool reportFailure)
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

SdlCanvas::Picture& SdlCanvas::picture(std::string_view name)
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

void SdlCanvas::clear(Color color)
{
    m_collecting = true;
    m_clearColor = color;
    m_commands.clear();
}

void SdlCanvas::run(const Command& c)
{
    if (!clipFor(c)) return;
    if (!c.texture) {
        SDL_SetRenderDrawBlendMode(m_renderer, c.blend);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &c.dst);
        return;
    }
    SDL_SetTextureAlphaMod(c.texture, c.a);
    SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    if (c.turned) {
        SDL_RenderCopyExF(m_renderer, c.texture, nullptr, &c.dst, c.angle, &c.centre, c.flip);
    } else {
        SDL_RenderCopyF(m_renderer, c.texture, nullptr, &c.dst);
    }
}

void SdlCanvas::finishFrame()
{
    if (!m_collecting) return;
    m_collecting = false;
    size_t common = 0;
    while (common < m_commands.size() && common < m_lastCommands.size() && m_commands[common] == m_lastCommands[common]) {
        ++common;
    }
    if (common == m_steadyPrefix) {
        m_steadyFrames = std::min(m_steadyFrames + 1, kSteadyFramesForBackdrop);
    } else {
        m_steadyPrefix = common;
        m_steadyFrames = 1;
    }
    // Without a surface that keeps the last frame (an accelerated renderer), a frame
    // that changed nothing is not drawn again: the window still shows it.
    m_skipped = false;
    if (!m_window && m_outputHoldsLast && m_graveyard.empty() && common == m_commands.size() &&
        common == m_lastCommands.size() && sameColor(m_clearColor, m_lastClearColor)) {
        m_skipped = true;
        m_partial = false;
        m_changed.clear();
        m_commands.clear();
        return;
    }
    m_lastClearColor = m_clearColor;
    std::vector<SDL_Rect> patched;
    if (m_backdrop && common < m_backdropCopies && patchBackdrop(&patched)) {
        std::copy(m_commands.begin(), m_commands.begin() + static_cast<long>(m_backdropCopies), m_lastCommands.begin());
        common = m_backdropCopies;
        while (common < m_commands.size() && common < m_lastCommands.size() &&
               m_commands[common] == m_lastCommands[common]) {
            ++common;
        }
        m_steadyPrefix = common;
    }
    if (m_backdropCopies > common) forgetBackdrop();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    bool rebuilt = false;
    if (m_steadyFrames >= kSteadyFramesForBackdrop && common >= kFewestBackdropCopies && common != m_backdropCopies) {
        rebuilt = true;
        forgetBackdrop();
        m_backdrop = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (m_backdrop && SDL_SetRenderTarget(m_renderer, m_backdrop) == 0) {
            SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
            SDL_RenderClear(m_renderer);
            applyClip();
            for (size_t i = 0; i < common; ++i) run(m_commands[i]);
            SDL_SetRenderTarget(m_renderer, nullptr);
            applyClip();
            m_backdropCopies = common;
        } else {
            forgetBackdrop();
        }
    }
    size_t first = 0;
    m_partial = false;
    m_changed.clear();
    const bool overBackdrop = m_backdrop != nullptr;
    if (m_backdrop && !rebuilt && mayDrawChanges() && drawChanges(m_backdropCopies, patched)) {
        m_partial = true;
        first = m_commands.size();
    } else if (m_backdrop) {
        SDL_SetTextureBlendMode(m_backdrop, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_backdrop, nullptr, nullptr);
        applyClip();
        first = m_backdropCopies;
    } else {
        SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
        SDL_RenderClear(m_renderer);
    }
    for (size_t i = first; i < m_commands.size(); ++i) run(m_commands[i]);
    m_lastOverBackdrop = overBackdrop;
    m_lastFirst = m_backdropCopies;
    m_windowHoldsLast = m_window != nullptr;
    m_lastCommands.swap(m_commands);
    m_commands.clear();
    if (!m_graveyard.empty()) {
        for (SDL_Texture* texture : m_graveyard) SDL_DestroyTexture(texture);
        m_graveyard.clear();
        m_lastCommands.clear();
    }
}

// Draws again, from the backdrop, only where the copies over it changed since the
// last frame, which the window's surface still holds. False (nothing drawn) when so
// much changed that drawing the whole frame is as cheap.
// Whether drawing a command cut by a rectangle gives the same pixels as drawing it
// whole: fills and one-to-one copies do; scaled or turned copies may sample their
// picture differently when cut, so they are drawn whole or not at all.
bool SdlCanvas::cuttable(const Command& c)
{
    if (!c.texture) return true;
    if (c.turned) return false;
    int w = 0, h = 0;
    if (SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return false;
    // The software renderer truncates the destination to whole pixels.
    return static_cast<int>(c.dst.w) == w && static_cast<int>(c.dst.h) == h;
}

bool SdlCanvas::mayDrawChanges() const
{
    return m_window && m_windowHoldsLast && m_lastOverBackdrop && m_lastFirst == m_backdropCopies;
}

// Draws the backdrop again where its copies changed since the last frame, when they
// are as many as before and cover little of it. False (nothing drawn) otherwise.
bool SdlCanvas::patchBackdrop(std::vector<SDL_Rect>* patched)
{
    const size_t count = m_backdropCopies;
    if (!mayDrawChanges() || m_commands.size() < count || m_lastCommands.size() < count) return false;
    std::vector<SDL_Rect> changed, drawn, whole;
    for (size_t i = 0; i < count; ++i) {
        drawn.push_back(bounds(m_commands[i]));
        if (!cuttable(m_commands[i])) whole.push_back(drawn.back());
        if (m_commands[i] == m_lastCommands[i]) continue;
        changed.push_back(drawn.back());
        changed.push_back(bounds(m_lastCommands[i]));
    }
    if (!changedArea(changed, whole, outputRect(), kMostChangedShare, patched) || patched->empty()) return false;
    if (SDL_SetRenderTarget(m_renderer, m_backdrop) != 0) return false;
    for (const SDL_Rect& r : *patched) {
        SDL_RenderSetClipRect(m_renderer, &r);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
        SDL_RenderFillRect(m_renderer, &r);
        m_area = r;
        for (size_t i = 0; i < count; ++i) {
            if (SDL_HasIntersection(&drawn[i], &r)) run(m_commands[i]);
        }
        m_area = {};
    }
    SDL_SetRenderTarget(m_renderer, nullptr);
    applyClip();
    return true;
}

bool SdlCanvas::drawChanges(size_t first, const std::vector<SDL_Rect>& patched)
{
    std::vector<SDL_Rect> changed = patched, drawn, whole;
    const size_t end = std::max(m_commands.size(), m_lastCommands.size());
    for (size_t i = first; i < end; ++i) {
        const bool now = i < m_commands.size(), before = i < m_lastCommands.size();
        const bool same = now && before && m_commands[i] == m_lastCommands[i];
        if (now) drawn.push_back(bounds(m_commands[i]));
        if (now && !cuttable(m_commands[i])) whole.push_back(drawn.back());
        if (same) continue;
        if (now) changed.push_back(drawn.back());
        if (before) changed.push_back(bounds(m_lastCommands[i]));
    }
    if (!changedArea(changed, whole, outputRect(), kMostChangedShare, &m_changed)) {
        m_changed.clear();
        return false;
    }
    SDL_SetTextureBlendMode(m_backdrop, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& r : m_changed) {
        SDL_RenderSetClipRect(m_renderer, &r);
        SDL_RenderCopy(m_renderer, m_backdrop, &r, &r);
        m_area = r;
        for (size_t i = first; i < m_commands.size(); ++i) {
            const SDL_Rect b = drawn[i - first];
            if (SDL_HasIntersection(&b, &r)) run(m_commands[i]);
        }
        m_area = {};
    }
    applyClip();
    return true;
}

void SdlCanvas::present()
{
    if (m_skipped) return;
    if (m_partial && m_window) {
        SDL_RenderFlush(m_renderer);
        if (m_changed.empty()) return;
        if (SDL_UpdateWindowSurfaceRects(m_window, m_changed.data(), static_cast<int>(m_changed.size())) == 0) {
            ++m_presents;
            return;
        }
        // The surface holds the whole frame: show it whole.
    }
    SDL_RenderPresent(m_renderer);
    ++m_presents;
    m_outputHoldsLast = !m_window;
}

// Splits toView into a centre, a rotation and two scales, which is what SDL draws,
// then takes it through the window fit.
bool SdlCanvas::place(const Affine& toView, Size size, Placement* out) const
{
    const float sx = std::hypot(toView.a, toView.b);
    if (sx == 0) return false;
    const float sy = (toView.a * toView.d - toView.b * toView.c) / sx;
    if (sy == 0) return false;
    const Vec2 centre = m_fit.toPixels(toView.apply({size.width * 0.5f, size.height * 0.5f}));
    const float w = size.width * sx * m_fit.scaleX;
    const float h = size.height * std::fabs(sy) * m_fit.scaleY;
    out->dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    out->angle = -std::atan2(toView.b, toView.a) * kRadiansToDegrees;
    out->flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    return true;
}

void SdlCanvas::copy(SDL_Texture* texture, const SDL_Rect* /*src*/, const SDL_FRect& dst, const Placement& whole,
                     Uint8 alpha, bool opaque)
{
    Command c;
    c.texture = texture;
    c.dst = dst;
    c.a = alpha;
    c.blend = opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.wide = m_drawingWide;
    // An unturned, unflipped copy takes SDL's plain path, which is much faster on
    // the software renderer than the turning one.
    c.turned = std::fmod(whole.angle, 360.0) != 0 || whole.flip != SDL_FLIP_NONE;
    if (c.turned) {
        // Turned about the whole picture's centre, wherever the kept part lies in it.
        c.angle = whole.angle;
        c.flip = whole.flip;
        c.centre = {whole.dst.x + whole.dst.w * 0.5f - dst.x, whole.dst.y + whole.dst.h * 0.5f - dst.y};
    }
    if (m_collecting) m_commands.push_back(c);
    else run(c);
}

namespace {

// The part of `whole` (pixels) that the raster's kept rectangle covers.
SDL_FRect keptPart(const SDL_FRect& whole, int rasterW, int rasterH, const SDL_Rect& crop)
{
    const float fx = whole.w / static_cast<float>(rasterW);
    const float fy = whole.h / static_cast<float>(rasterH);
    return {whole.x + crop.x * fx, whole.y + crop.y * fy, crop.w * fx, crop.h * fy};
}

} // namespace

void SdlCanvas::drawRaster(const Raster& raster, const Placement& placement, Uint8 alpha)
{
    if (raster.empty || !raster.texture) return;
    SDL_FRect dst = keptPart(placement.dst, raster.width, raster.height, raster.crop);
    if (placement.flip == SDL_FLIP_VERTICAL) {
        // Flipped, the kept part sits mirrored in the whole.
        dst.y = placement.dst.y + placement.dst.h - (dst.y - placement.dst.y) - dst.h;
    }
    copy(raster.texture, nullptr, dst, placement, alpha, raster.opaque);
}

void SdlCanvas::makeSized(Picture& p, const Raster& raster, int w, int h, bool dense)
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
    applyClip();
    p.sized = sized;
    p.sizedW = w;
    p.sizedH = h;
    p.sizedFromDense = dense;
}

void SdlCanvas::drawPicture(std::string_view name, const Affine& toView, Size size, float opacity)
{
    // Beside a frame narrower than the output, a full-width picture continues in its
    // wide painting, if the pack has one.
    if (m_fit.left >= 1 && spansFrameWidth(toView, size, m_fit.view.width)) {
        auto known = m_hasWide.find(name);
        if (known == m_hasWide.end()) {
            known = m_hasWide.emplace(std::string(name), m_assets.exists(widePictureName(name))).first;
        }
        if (known->second) {
            const std::string wide = widePictureName(name);
            const PictureInfo listed = m_assets.picture(name), painted = m_assets.picture(wide);
            if (!listed.placeholder && !painted.placeholder && painted.size.height == listed.size.height) {
                const WidePlacement at = placeWide(toView, size, listed.size.width, painted.size.width);
                m_drawingWide = true;
                drawNamed(wide, at.toView, at.size, opacity);
                m_drawingWide = false;
                return;
            }
        }
    }
    drawNamed(name, toView, size, opacity);
}

void SdlCanvas::drawNamed(std::string_view name, const Affine& toView, Size size, float opacity)
{
    Placement placement;
    if (!place(toView, size, &placement)) return;
    // Wholly outside the frame: nothing to draw, nothing to decode. A turned
    // picture is judged by the circle it turns in.
    const bool turned = std::fmod(placement.angle, 360.0) != 0;
    const float cx = placement.dst.x + placement.dst.w * 0.5f, cy = placement.dst.y + placement.dst.h * 0.5f;
    const float rx = turned ? std::hypot(placement.dst.w, placement.dst.h) * 0.5f : placement.dst.w * 0.5f;
    const float ry = turned ? rx : placement.dst.h * 0.5f;
    if (cx + rx <= m_fit.left || cy + ry <= m_fit.top || cx - rx >= m_fit.left + m_fit.width() ||
        cy - ry >= m_fit.top + m_fit.height()) {
        return;
    }
    Picture& p = picture(name);
    const float enlarged = std::max(placement.dst.w / float(std::max(1, p.base.width)),
                                    placement.dst.h / float(std::max(1, p.base.height)));
    if (enlarged > kDenseFromScale && !p.denseTried) {
        p.denseTried = true;
        // A pack without dense rasters is fine: the first raster is drawn enlarged.
        const std::string dense = std::string(kDenseRasterFolder) + "/" + std::string(name);
        if (m_assets.exists(dense)) p.dense = load(m_assets.pathOf(dense), true);
    }
    const bool useDense = enlarged > kDenseFromScale && (p.dense.texture || p.dense.empty);
    if (useDense && p.base.texture && p.base.texture != m_placeholder) {
        // Not drawn while the dense raster is; decoded again if it is needed again.
        destroyTexture(p.base.texture);
        p.base.texture = nullptr;
        p.baseUnloaded = true;
    } else if (!useDense && p.baseUnloaded) {
        p.baseUnloaded = false;
        p.base = load(m_assets.pathOf(name), true);
    }
    const Raster& raster = useDense ? p.dense : p.base;
    if (raster.empty || !raster.texture) return;
    const Uint8 alpha = toByte(opacity);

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
        copy(p.sized, nullptr, dst, placement, alpha, raster.opaque);
        return;
    }
    drawRaster(raster, placement, alpha);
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

SDL_Texture* SdlCanvas::textTexture(const Label& label, int pixelSize, int* width, int* height)
{
    const Color c = label.color();
    const std::uint32_t rgba = (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
    auto key = std::make_tuple(label.font(), pixelSize, label.text(), rgba);
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(label.font(), pixelSize);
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
            destroyTexture(oldest->second.texture);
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
    // Rendered at about the size it is shown at, so that enlarged text stays sharp.
    const float shown = std::hypot(toView.a, toView.b) * std::min(m_fit.scaleX, m_fit.scaleY);
    const float scale = std::max(1.0f, std::round(shown * kTextScaleSteps)) / kTextScaleSteps;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize() * scale)));
    int w = 0, h = 0;
    SDL_Texture* tex = textTexture(label, pixelSize, &w, &h);
    if (!tex) return;
    // Centre the rendered text on the label's box, whatever rounding the two made.
    const Size box = label.contentSize();
    const Size drawn{static_cast<float>(w) / scale, static_cast<float>(h) / scale};
    const Affine shift{1, 0, 0, 1, (box.width - drawn.width) * 0.5f, (box.height - drawn.height) * 0.5f};
    Placement placement;
    if (!place(toView * shift, drawn, &placement)) return;
    copy(tex, nullptr, placement.dst, placement, toByte(opacity), false);
}

void SdlCanvas::drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity)
{
    const ParticleSimulation* simulation = system.simulation();
    if (!simulation || !m_dot) return;
    const float scale = std::hypot(parentToView.a, parentToView.b) * std::min(m_fit.scaleX, m_fit.scaleY);
    const SDL_BlendMode blend =
        simulation->description().blend == ParticleBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (const Particle& p : simulation->particles()) {
        const Vec2 at = m_fit.toPixels(parentToView.apply({p.x, p.y}));
        const float size = std::max(0.0f, p.size) * scale;
        if (size <= 0) continue;
        const SDL_FRect dst{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
        // The dot is round: its spin would not show, so it is not turned.
        Command c;
        c.texture = m_dot;
        c.dst = dst;
        c.r = toByte(p.r);
        c.g = toByte(p.g);
        c.b = toByte(p.b);
        c.a = toByte(p.a * opacity);
        c.blend = blend;
        if (m_collecting) m_commands.push_back(c);
        else run(c);
    }
}

void SdlCanvas::fillView(Color color)
{
    if (color.a == 0) return;
    // The fade darkens what is drawn beside the frame too.
    Command c;
    const SDL_Rect out = outputRect();
    c.dst = {0, 0, float(out.w), float(out.h)};
    c.wide = true;
    c.r = color.r;
    c.g = color.g;
    c.b = color.b;
    c.a = color.a;
    if (m_collecting) m_commands.push_back(c);
    else run(c);
}

} // namespace eng
