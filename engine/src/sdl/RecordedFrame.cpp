#include "RecordedFrame.hpp"

#include <algorithm>
#include <cmath>

#include "ChangedArea.hpp"

namespace eng {
namespace {

// Frames in a row with the same first copies before they make a backdrop, and the
// fewest copies worth one.
constexpr int kSteadyFramesForBackdrop = 3;
constexpr size_t kFewestBackdropCopies = 2;
// Past this share of the frame changed, a frame over the backdrop is drawn whole.
constexpr double kMostChangedShare = 0.5;
// Pixels around a copy's rectangle that its drawing may touch (rounding).
constexpr int kCopyMargin = 2;
// A zoomed part's picture is let go of after this many frames without a pan, and
// made only up to this many pixels (4 bytes each).
constexpr int kFramesToKeepLayer = 120;
constexpr long long kMostLayerPixels = 24LL * 1024 * 1024;
// How far a layer's copies may lie from those it was composed of (float rounding of
// the pan taken out) and still be the same.
constexpr float kLayerSlack = 0.01f;

bool sameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

} // namespace

RecordedFrame::RecordedFrame(SDL_Renderer* renderer) : m_renderer(renderer)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const Size out{static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
    m_fit = WindowFit::of(out, out, true);
}

RecordedFrame::~RecordedFrame()
{
    for (SDL_Texture* texture : m_graveyard) SDL_DestroyTexture(texture);
    if (m_backdrop) SDL_DestroyTexture(m_backdrop);
    if (m_keptTexture) SDL_DestroyTexture(m_keptTexture);
    if (m_layerPicture) SDL_DestroyTexture(m_layerPicture);
}

bool RecordedFrame::Command::operator==(const Command& o) const
{
    return texture == o.texture && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           angle == o.angle && centre.x == o.centre.x && centre.y == o.centre.y && turned == o.turned &&
           flip == o.flip && r == o.r && g == o.g && b == o.b && a == o.a && blend == o.blend && wide == o.wide;
}

void RecordedFrame::retire(SDL_Texture* texture)
{
    if (!texture) return;
    // A copy of it may be waiting in this frame, and the last frame's copies may
    // name it (a new texture could come back at the same address).
    if (m_collecting) m_graveyard.push_back(texture);
    else SDL_DestroyTexture(texture);
    forgetBackdrop();
    forgetLayer();
    m_lastCommands.clear();
    m_unchanged = false;
}

bool RecordedFrame::atRest() const
{
    if (!m_unchanged || m_collecting || m_layerPicture || !m_graveyard.empty()) return false;
    // Without anything that keeps the frame, a frame that changed nothing is skipped
    // before any backdrop is made.
    if (!keeps()) return m_outputHoldsLast;
    return m_keptHoldsLast && (m_lastCommands.size() < kFewestBackdropCopies || m_backdropCopies == m_lastCommands.size());
}

void RecordedFrame::forgetLayer()
{
    if (m_layerPicture) SDL_DestroyTexture(m_layerPicture);
    m_layerPicture = nullptr;
    m_layerKey.clear();
    m_lastHadLayer = false;
}

void RecordedFrame::beginLayer(SDL_FPoint offset, const SDL_Rect& reach)
{
    if (!m_collecting || m_layerSeen) return;
    m_layerSeen = true;
    m_inLayer = true;
    m_layerLeads = m_commands.empty();
    m_layerOffset = offset;
    m_layerReach = reach;
}

void RecordedFrame::endLayer()
{
    if (!m_inLayer) return;
    m_inLayer = false;
    m_layerEnd = m_commands.size();
}

bool RecordedFrame::sameLayer(const std::vector<Command>& a, const std::vector<Command>& b)
{
    if (a.size() != b.size()) return false;
    const auto near = [](float x, float y) { return std::fabs(x - y) <= kLayerSlack; };
    for (size_t i = 0; i < a.size(); ++i) {
        const Command& p = a[i];
        const Command& q = b[i];
        if (p.texture != q.texture || !near(p.dst.x, q.dst.x) || !near(p.dst.y, q.dst.y) || !near(p.dst.w, q.dst.w) ||
            !near(p.dst.h, q.dst.h) || p.angle != q.angle || !near(p.centre.x, q.centre.x) ||
            !near(p.centre.y, q.centre.y) || p.turned != q.turned || p.flip != q.flip || p.r != q.r || p.g != q.g ||
            p.b != q.b || p.a != q.a || p.blend != q.blend || p.wide != q.wide) {
            return false;
        }
    }
    return true;
}

// The layer's picture: its copies drawn once, with no pan, over the frame's background,
// as far as a pan can bring them into the frame. False when it would be too large.
bool RecordedFrame::composeLayer()
{
    SDL_Rect area{};
    for (const Command& c : m_layerKey) {
        const SDL_Rect b = bounds(c);
        SDL_UnionRect(&area, &b, &area);
    }
    if (!SDL_IntersectRect(&area, &m_layerReach, &area)) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    if ((info.max_texture_width > 0 && area.w > info.max_texture_width) ||
        (info.max_texture_height > 0 && area.h > info.max_texture_height) ||
        static_cast<long long>(area.w) * area.h > kMostLayerPixels) {
        return false;
    }
    SDL_Texture* picture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
    if (!picture) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, picture) != 0) {
        SDL_DestroyTexture(picture);
        return false;
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    SDL_RenderClear(m_renderer);
    for (Command c : m_layerKey) {
        c.dst.x -= static_cast<float>(area.x);
        c.dst.y -= static_cast<float>(area.y);
        draw(c);
    }
    SDL_SetRenderTarget(m_renderer, previous);
    applyClip();
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    m_layerPicture = picture;
    m_layerBounds = area;
    return true;
}

// A frame whose zoomed part only panned: the part's picture where the pan puts it,
// inside the frame; beside it the part's wide paintings as they are; the rest over it.
// Drawn and presented whole; the next frame is drawn whole, copy by copy, again.
void RecordedFrame::drawMovedLayer()
{
    m_lastClearColor = m_clearColor;
    m_target = m_keptTexture;
    if (m_target) SDL_SetRenderTarget(m_renderer, m_target);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    SDL_RenderClear(m_renderer);
    const SDL_Rect frame = frameRect(), out = outputRect();
    SDL_RenderSetClipRect(m_renderer, &frame);
    int w = 0, h = 0;
    SDL_QueryTexture(m_layerPicture, nullptr, nullptr, &w, &h);
    const SDL_Rect at{m_layerBounds.x + static_cast<int>(std::lround(m_layerOffset.x)),
                      m_layerBounds.y + static_cast<int>(std::lround(m_layerOffset.y)), w, h};
    SDL_RenderCopy(m_renderer, m_layerPicture, nullptr, &at);
    const int right = frame.x + frame.w, foot = frame.y + frame.h;
    const SDL_Rect beside[] = {{0, 0, frame.x, out.h},
                               {right, 0, out.w - right, out.h},
                               {frame.x, 0, frame.w, frame.y},
                               {frame.x, foot, frame.w, out.h - foot}};
    for (const SDL_Rect& side : beside) {
        if (side.w <= 0 || side.h <= 0) continue;
        m_area = side;
        for (size_t i = 0; i < m_layerEnd; ++i) {
            if (m_commands[i].wide) run(m_commands[i]);
        }
    }
    m_area = {};
    applyClip();
    for (size_t i = m_layerEnd; i < m_commands.size(); ++i) run(m_commands[i]);
    if (m_target) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_target, nullptr, nullptr);
        applyClip();
        m_target = nullptr;
    }
    m_moved = true;
    m_unchanged = false;
    m_framesSinceMoved = 0;
    m_skipped = false;
    m_partial = false;
    m_changed.clear();
    // What is shown is near the frame, not the frame: the next one is drawn whole.
    m_keptHoldsLast = false;
    m_outputHoldsLast = false;
    m_lastOverBackdrop = false;
    forgetBackdrop();
    m_steadyPrefix = 0;
    m_steadyFrames = 0;
    m_lastCommands.clear();
    m_commands.clear();
}

void RecordedFrame::forgetBackdrop()
{
    if (m_backdrop) SDL_DestroyTexture(m_backdrop);
    m_backdrop = nullptr;
    m_backdropCopies = 0;
}

void RecordedFrame::setFit(const WindowFit& fit)
{
    m_fit = fit;
    m_unchanged = false;
    m_keptHoldsLast = false;
    m_outputHoldsLast = false;
    forgetBackdrop();
    forgetLayer();
    m_lastCommands.clear();
    applyClip();
}

SDL_Rect RecordedFrame::frameRect() const
{
    const WindowFit& fit = m_fit;
    return {static_cast<int>(fit.left), static_cast<int>(fit.top), static_cast<int>(std::lround(fit.width())),
            static_cast<int>(std::lround(fit.height()))};
}

SDL_Rect RecordedFrame::outputRect() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {0, 0, w, h};
}

// The clip of one copy: the frame, or the whole output for a wide painting, within
// the part being drawn again. False when nothing of it may be drawn there.
bool RecordedFrame::clipFor(const Command& c)
{
    SDL_Rect clip = c.wide ? outputRect() : frameRect();
    if (m_area.w > 0 && !SDL_IntersectRect(&clip, &m_area, &clip)) return false;
    // (An empty rectangle would turn clipping off altogether.)
    if (clip.w <= 0 || clip.h <= 0) return false;
    SDL_RenderSetClipRect(m_renderer, &clip);
    return true;
}

void RecordedFrame::applyClip()
{
    const SDL_Rect frame = frameRect();
    SDL_RenderSetClipRect(m_renderer, &frame);
}

void RecordedFrame::presentChangesTo(SDL_Window* window)
{
    m_window = window;
    m_keptHoldsLast = false;
}

bool RecordedFrame::keepFrameInTexture()
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return false;
    m_keepInTexture = true;
    m_keptHoldsLast = false;
    return prepareKeptTexture();
}

// The texture that keeps the frame, at the output's size: made again, and the next
// frame drawn whole, when that size changed.
bool RecordedFrame::prepareKeptTexture()
{
    const SDL_Rect out = outputRect();
    if (m_keptTexture) {
        int w = 0, h = 0;
        SDL_QueryTexture(m_keptTexture, nullptr, nullptr, &w, &h);
        if (w == out.w && h == out.h) return true;
        SDL_DestroyTexture(m_keptTexture);
        m_keptTexture = nullptr;
    }
    m_keptHoldsLast = false;
    if (out.w <= 0 || out.h <= 0) return false;
    m_keptTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out.w, out.h);
    if (m_keptTexture) SDL_SetTextureBlendMode(m_keptTexture, SDL_BLENDMODE_NONE);
    return m_keptTexture != nullptr;
}

bool RecordedFrame::readFrame(SDL_Surface* surface)
{
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (m_keptTexture && SDL_SetRenderTarget(m_renderer, m_keptTexture) != 0) return false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const int read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    if (m_keptTexture) SDL_SetRenderTarget(m_renderer, previous);
    applyClip();
    return read == 0;
}

// Every pixel a command may touch.
SDL_Rect RecordedFrame::bounds(const Command& c)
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

void RecordedFrame::begin(Color color)
{
    m_collecting = true;
    m_clearColor = color;
    m_commands.clear();
    m_inLayer = false;
    m_intoLayer = false;
    m_layerSeen = false;
    m_layerLeads = false;
    m_layerEnd = 0;
    m_layerCommands.clear();
}

void RecordedFrame::run(const Command& c)
{
    if (clipFor(c)) draw(c);
}

void RecordedFrame::draw(const Command& c)
{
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

void RecordedFrame::finish()
{
    if (!m_collecting) return;
    m_collecting = false;
    if (m_keepInTexture && !prepareKeptTexture()) m_keepInTexture = false;
    endLayer();
    // A zoomed part that only panned since the last frame, and was the same in the
    // frame before, is drawn from its picture; one that changed is composed anew when
    // it pans again.
    m_moved = false;
    const bool hasLayer = m_layerLeads && m_layerEnd > 0 && !m_layerCommands.empty();
    const bool layerSame = hasLayer && sameLayer(m_layerCommands, m_layerKey);
    if (!layerSame) {
        if (m_layerPicture) SDL_DestroyTexture(m_layerPicture);
        m_layerPicture = nullptr;
        m_layerKey = m_layerCommands;
    }
    const bool panned = layerSame && m_lastHadLayer &&
                        (std::fabs(m_layerOffset.x - m_lastLayerOffset.x) > kLayerSlack ||
                         std::fabs(m_layerOffset.y - m_lastLayerOffset.y) > kLayerSlack);
    m_lastHadLayer = hasLayer;
    m_lastLayerOffset = m_layerOffset;
    if (m_layerPicture && ++m_framesSinceMoved > kFramesToKeepLayer && !panned) {
        SDL_DestroyTexture(m_layerPicture);
        m_layerPicture = nullptr;
    }
    if (panned && m_graveyard.empty() && (m_layerPicture || composeLayer())) {
        drawMovedLayer();
        return;
    }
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
    // A frame that changed nothing is not drawn again: the window still shows it.
    // Without a surface or texture that keeps the last frame, it is skipped outright.
    const bool unchanged = m_graveyard.empty() && common == m_commands.size() &&
                           common == m_lastCommands.size() && sameColor(m_clearColor, m_lastClearColor);
    m_skipped = false;
    m_unchanged = unchanged;
    if (!keeps() && m_outputHoldsLast && unchanged) {
        m_skipped = true;
        m_partial = false;
        m_changed.clear();
        m_commands.clear();
        return;
    }
    m_lastClearColor = m_clearColor;
    m_target = m_keptTexture;
    if (m_target) {
        SDL_SetRenderTarget(m_renderer, m_target);
        applyClip();
    }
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
            SDL_SetRenderTarget(m_renderer, m_target);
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
    if (unchanged && keeps() && m_keptHoldsLast) {
        // What keeps the frame holds it already (a backdrop made of it just now draws
        // the same pixels as its copies did).
        m_partial = true;
        first = m_commands.size();
    } else if (m_backdrop && !rebuilt && mayDrawChanges() && drawChanges(m_backdropCopies, patched)) {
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
    m_keptHoldsLast = keeps();
    if (m_target) {
        // The kept frame is the one shown; where nothing changed, nothing is shown anew.
        SDL_SetRenderTarget(m_renderer, nullptr);
        if (!m_partial || !m_changed.empty()) {
            SDL_RenderSetClipRect(m_renderer, nullptr);
            SDL_RenderCopy(m_renderer, m_target, nullptr, nullptr);
        }
        applyClip();
        m_target = nullptr;
    }
    m_lastCommands.swap(m_commands);
    m_commands.clear();
    if (!m_graveyard.empty()) {
        for (SDL_Texture* texture : m_graveyard) SDL_DestroyTexture(texture);
        m_graveyard.clear();
        m_lastCommands.clear();
    }
}

// Whether drawing a command cut by a rectangle gives the same pixels as drawing it
// whole: fills and one-to-one copies do; scaled or turned copies may sample their
// picture differently when cut, so they are drawn whole or not at all.
bool RecordedFrame::cuttable(const Command& c)
{
    if (!c.texture) return true;
    if (c.turned) return false;
    int w = 0, h = 0;
    if (SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return false;
    // The software renderer truncates the destination to whole pixels.
    return static_cast<int>(c.dst.w) == w && static_cast<int>(c.dst.h) == h;
}

bool RecordedFrame::mayDrawChanges() const
{
    return keeps() && m_keptHoldsLast && m_lastOverBackdrop && m_lastFirst == m_backdropCopies;
}

// Draws the backdrop again where its copies changed since the last frame, when they
// are as many as before and cover little of it. False (nothing drawn) otherwise.
bool RecordedFrame::patchBackdrop(std::vector<SDL_Rect>* patched)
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
    SDL_SetRenderTarget(m_renderer, m_target);
    applyClip();
    return true;
}

// Draws again, from the backdrop, only where the copies over it changed since the
// last frame, which the window's surface still holds. False (nothing drawn) when so
// much changed that drawing the whole frame is as cheap.
bool RecordedFrame::drawChanges(size_t first, const std::vector<SDL_Rect>& patched)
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

void RecordedFrame::present()
{
    if (m_skipped) return;
    if (m_partial && keeps()) {
        SDL_RenderFlush(m_renderer);
        if (m_changed.empty()) return;
    }
    if (m_partial && m_window) {
        if (SDL_UpdateWindowSurfaceRects(m_window, m_changed.data(), static_cast<int>(m_changed.size())) == 0) {
            ++m_presents;
            return;
        }
        // The surface holds the whole frame: show it whole.
    }
    SDL_RenderPresent(m_renderer);
    ++m_presents;
    m_outputHoldsLast = !keeps();
}

void RecordedFrame::addCopy(SDL_Texture* texture, const SDL_FRect& dst, const Placement& whole, Uint8 alpha,
                            bool opaque)
{
    Command c;
    c.texture = texture;
    c.dst = dst;
    c.a = alpha;
    c.blend = opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.wide = whole.besideFrame;
    // An unturned, unflipped copy takes SDL's plain path, which is much faster on
    // the software renderer than the turning one.
    c.turned = whole.turned();
    if (c.turned) {
        // Turned about the whole picture's centre, wherever the kept part lies in it.
        c.angle = whole.angle;
        c.flip = whole.flip;
        c.centre = {whole.dst.x + whole.dst.w * 0.5f - dst.x, whole.dst.y + whole.dst.h * 0.5f - dst.y};
    }
    add(c);
}

void RecordedFrame::add(const Command& c)
{
    if (!m_collecting) run(c);
    else if (m_intoLayer) m_layerCommands.push_back(c);
    else m_commands.push_back(c);
}

} // namespace eng
