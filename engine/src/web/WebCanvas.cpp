#include "WebCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "engine/backend/ViewPlacement.hpp"
#include "engine/input/Zoom.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"

extern "C" {
void vt_canvas_size(int* width, int* height);
void vt_frame_begin(float scale, float left, float top, const int* rects, int count);
void vt_frame_end();
void vt_still_begin();
void vt_still_end();
void vt_still_draw();
int vt_still_reserve();
void vt_later(void (*task)());
int vt_picture_ready(int id);
void vt_clear(int r, int g, int b, int a);
void vt_fill_view(int r, int g, int b, int a);
void vt_load_picture(int id, const char* path, int missing, int meanwhile);
int vt_want_dense(const char* path);
int vt_dense_arrivals();
int vt_pictures_pending();
int vt_picture_coming(int id);
void vt_draw_picture(int id, float a, float b, float c, float d, float tx, float ty, float w, float h, float opacity,
                     int wide);
void vt_load_font(const char* name, const char* path);
int vt_font_ready(const char* name);
void vt_draw_text(const char* font, float size, const char* text, int r, int g, int b, int a, float ta, float tb,
                  float tc, float td, float tx, float ty, float boxW, float boxH, float opacity);
void vt_draw_particles(const float* data, int count, int additive);
}

namespace eng {
namespace {

// Past this share of the canvas changed, the frame is drawn whole.
constexpr double kMostChangedShare = 0.7;
// A still beginning of the frames is kept on a canvas of its own once frames change
// this share of the canvas over it.
constexpr double kStillFromShare = 0.2;

bool touches(const PixelRect& a, const PixelRect& b)
{
    return a.w > 0 && a.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool touchesAny(const PixelRect& box, const std::vector<PixelRect>& rects)
{
    for (const PixelRect& r : rects) {
        if (touches(box, r)) return true;
    }
    return false;
}

PixelRect spanning(float x0, float y0, float x1, float y1)
{
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

} // namespace

int WebCanvas::pending() const { return vt_pictures_pending(); }

void WebCanvas::beginFrame()
{
    int width = 0, height = 0;
    vt_canvas_size(&width, &height);
    const Size canvas{static_cast<float>(width), static_cast<float>(height)};
    m_fit = WindowFit::of(kFrameUnits, canvas, false);
    // A re-fitted canvas lost its pixels (and the still canvas is of the old size):
    // draw it again whatever the frame holds.
    if (!(canvas == m_lastCanvas)) {
        m_drawWhole = true;
        m_still.clear();
        m_stillDue.clear();
        m_stillBand = 0;
        m_steady.clear();
    }
    m_lastCanvas = canvas;
    // A dense pack asked for by a zoom came in: its rasters are there to be found now.
    const int arrivals = vt_dense_arrivals();
    if (arrivals != m_denseArrivals) {
        m_denseArrivals = arrivals;
        for (auto it = m_exists.begin(); it != m_exists.end();) it = it->second ? std::next(it) : m_exists.erase(it);
    }
    m_frame.clear();
    m_inZoom = false;
}

PixelRect WebCanvas::deviceBox(const Affine& m, float w, float h, float pad, bool clipToFrame) const
{
    const float k = m_fit.scaleX, viewH = m_fit.view.height;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const Vec2 p : {Vec2{-pad, -pad}, Vec2{w + pad, -pad}, Vec2{-pad, h + pad}, Vec2{w + pad, h + pad}}) {
        const float x = m_fit.left + k * (m.a * p.x + m.c * p.y + m.tx);
        const float y = m_fit.top + k * (viewH - (m.b * p.x + m.d * p.y + m.ty));
        x0 = first ? x : std::min(x0, x);
        x1 = first ? x : std::max(x1, x);
        y0 = first ? y : std::min(y0, y);
        y1 = first ? y : std::max(y1, y);
        first = false;
    }
    // A pixel more each way: smoothing reaches the pixels an edge only touches.
    const PixelRect box = spanning(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    return clipToFrame ? inFrame(box) : box;
}

PixelRect WebCanvas::inFrame(const PixelRect& box) const
{
    const PixelRect frame = spanning(m_fit.left, m_fit.top, m_fit.left + m_fit.width(), m_fit.top + m_fit.height());
    const int left = std::max(box.x, frame.x), top = std::max(box.y, frame.y);
    const int right = std::min(box.x + box.w, frame.x + frame.w), bottom = std::min(box.y + box.h, frame.y + frame.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

std::vector<PixelRect> WebCanvas::changes(bool* particlesOnly) const
{
    std::vector<PixelRect> changed;
    *particlesOnly = true;
    const auto add = [&](const Command& c) {
        *particlesOnly = *particlesOnly && c.kind == Command::Kind::Particles;
        if (c.kind == Command::Kind::Particles) changed.insert(changed.end(), c.dots.begin(), c.dots.end());
        else changed.push_back(c.box);
    };
    // What the frames share at their ends stays; in between, commands are compared in
    // place when as many are there, and all count as changed otherwise (a node came or
    // went, and the ones after it moved along the list).
    const size_t n = m_lastFrame.size(), m = m_frame.size();
    size_t head = 0;
    while (head < n && head < m && m_lastFrame[head] == m_frame[head]) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && m_lastFrame[n - 1 - tail] == m_frame[m - 1 - tail]) ++tail;
    if (n == m) {
        for (size_t i = head; i < n - tail; ++i) {
            if (m_lastFrame[i] == m_frame[i]) continue;
            add(m_lastFrame[i]);
            add(m_frame[i]);
        }
    } else {
        for (size_t i = head; i < n - tail; ++i) add(m_lastFrame[i]);
        for (size_t i = head; i < m - tail; ++i) add(m_frame[i]);
    }
    return changed;
}

namespace {

// The canvas whose still canvas is to be drawn in the next task (there is one canvas).
WebCanvas* g_stillDue = nullptr;

} // namespace

WebCanvas::~WebCanvas()
{
    if (g_stillDue == this) g_stillDue = nullptr;
}

void WebCanvas::keepStillLater()
{
    if (g_stillDue == this) return;
    g_stillDue = this;
    vt_later([] {
        WebCanvas* canvas = std::exchange(g_stillDue, nullptr);
        if (canvas) canvas->keepStill();
    });
}

void WebCanvas::keepStill()
{
    // Of use only while the frames still begin so, on the canvas they were drawn for.
    if (m_stillDue.empty() || m_drawWhole || m_stillDue.size() > m_lastFrame.size() ||
        !std::equal(m_stillDue.begin(), m_stillDue.end(), m_lastFrame.begin())) {
        m_stillDue.clear();
        m_stillBand = 0;
        return;
    }
    // A band of the canvas a task, so that no task paints the whole backdrop.
    const int width = static_cast<int>(m_lastCanvas.width), height = static_cast<int>(m_lastCanvas.height);
    const int top = height * m_stillBand / kStillBands, bottom = height * (m_stillBand + 1) / kStillBands;
    const int band[4] = {0, top, width, bottom - top};
    vt_still_begin();
    vt_frame_begin(m_fit.scaleX, m_fit.left, m_fit.top, band, 1);
    for (const Command& command : m_stillDue) run(command);
    vt_frame_end();
    vt_still_end();
    if (++m_stillBand < kStillBands) {
        keepStillLater();
        return;
    }
    m_stillBand = 0;
    m_still = std::move(m_stillDue);
    m_stillDue.clear();
}

bool WebCanvas::endFrame()
{
    // How long this frame's beginning has been the same.
    size_t same = 0;
    while (!m_drawWhole && same < m_frame.size() && same < m_lastFrame.size() && m_frame[same] == m_lastFrame[same])
        ++same;
    if (m_steady.size() == kSteadyFrames) m_steady.erase(m_steady.begin());
    m_steady.push_back(same);

    const PixelRect canvas{0, 0, static_cast<int>(m_lastCanvas.width), static_cast<int>(m_lastCanvas.height)};
    std::vector<PixelRect> rects;
    bool whole = m_drawWhole;
    if (!whole) {
        bool particlesOnly = false;
        const std::vector<PixelRect> changed = changes(&particlesOnly);
        if (changed.empty()) return false;
        // Particles alone are drawn every other game step: a puff of smoke moves a pixel
        // or two a step, and drawing the title's smoke at every step kept a slow phone's
        // page busy for all of each frame.
        if (particlesOnly && !m_particlesWaited) {
            m_particlesWaited = true;
            return false;
        }
        whole = !changedArea(changed, {}, canvas, kMostChangedShare, &rects) || rects.empty();
        if (!whole && rects.empty()) return false;
    }
    // The still canvas holds the beginning of the last frames; it is of use while this
    // frame begins as they did.
    bool still = !m_still.empty() && m_still.size() <= m_frame.size() &&
                 std::equal(m_still.begin(), m_still.end(), m_frame.begin());
    if (!still) m_still.clear();
    double share = 1;
    if (!whole) {
        double covered = 0;
        for (const PixelRect& r : rects) covered += double(r.w) * double(r.h);
        share = covered / std::max(1.0, double(canvas.w) * double(canvas.h));
    }
    // The still canvas is drawn in a task of its own, after this frame: drawing and
    // painting it (the backdrop scaled to the screen) in a frame made that frame take a
    // phone over 50 ms. Frames are drawn without it until it is there.
    if (m_steady.size() == kSteadyFrames && share >= kStillFromShare) {
        const size_t steady = *std::min_element(m_steady.begin(), m_steady.end());
        if (steady > m_still.size() && steady > m_stillDue.size() && vt_still_reserve()) {
            m_stillDue.assign(m_frame.begin(), m_frame.begin() + static_cast<long>(steady));
            m_stillBand = 0;
            keepStillLater();
        }
    }

    std::vector<int> clip;
    for (const PixelRect& r : rects) clip.insert(clip.end(), {r.x, r.y, r.w, r.h});
    vt_frame_begin(m_fit.scaleX, m_fit.left, m_fit.top, whole ? nullptr : clip.data(),
                   whole ? 0 : static_cast<int>(rects.size()));
    size_t first = 0;
    if (still) {
        vt_still_draw();
        first = m_still.size();
    }
    for (size_t i = first; i < m_frame.size(); ++i) {
        if (whole || touchesAny(m_frame[i].box, rects)) run(m_frame[i]);
    }
    vt_frame_end();
    m_lastFrame.swap(m_frame);
    m_drawWhole = false;
    m_particlesWaited = false;
    return true;
}

void WebCanvas::redrawWhole()
{
    vt_frame_begin(m_fit.scaleX, m_fit.left, m_fit.top, nullptr, 0);
    for (const Command& command : m_lastFrame) run(command);
    vt_frame_end();
}

void WebCanvas::run(const Command& c)
{
    const std::vector<float>& n = c.numbers;
    switch (c.kind) {
    case Command::Kind::Clear:
    case Command::Kind::Fill: {
        const auto channel = [&](int shift) { return (c.id >> shift) & 0xff; };
        if (c.kind == Command::Kind::Clear) vt_clear(channel(24), channel(16), channel(8), channel(0));
        else vt_fill_view(channel(24), channel(16), channel(8), channel(0));
        break;
    }
    case Command::Kind::Picture:
        vt_draw_picture(c.id, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], c.flag);
        break;
    case Command::Kind::Text:
        vt_draw_text(c.font.c_str(), n[0], c.text.c_str(), int(n[1]), int(n[2]), int(n[3]), int(n[4]), n[5], n[6], n[7],
                     n[8], n[9], n[10], n[11], n[12], n[13]);
        break;
    case Command::Kind::Particles:
        vt_draw_particles(n.data(), static_cast<int>(n.size() / 7), c.id);
        break;
    }
}

std::vector<std::string> WebCanvas::drawnFrom() const
{
    std::vector<std::string> files;
    for (const Command& c : m_lastFrame) {
        if (c.kind != Command::Kind::Picture) continue;
        for (const auto& [file, id] : m_pictures) {
            if (id == c.id) files.push_back(file);
        }
    }
    return files;
}

bool WebCanvas::exists(const std::string& file)
{
    auto it = m_exists.find(file);
    if (it == m_exists.end()) it = m_exists.emplace(file, m_assets.exists(file)).first;
    return it->second;
}

int WebCanvas::pictureId(const std::string& file, bool meanwhile)
{
    auto it = m_pictures.find(file);
    if (it != m_pictures.end()) return it->second;
    const int id = static_cast<int>(m_pictures.size());
    m_pictures.emplace(file, id);
    // The game's own pictures are known by their headers; the dense rasters and the
    // wide paintings the page may carry in another format, so only their presence counts.
    const bool ours = file.find('/') == std::string::npos;
    const bool missing = ours ? m_assets.picture(file).placeholder : !exists(file);
    vt_load_picture(id, m_assets.pathOf(file).c_str(), missing ? 1 : 0, meanwhile ? 1 : 0);
    return id;
}

std::string WebCanvas::rasterFor(const std::string& file, float enlarged)
{
    if (enlarged <= kDenseFromScale) return file;
    const std::string dense = std::string(kDenseRasterFolder) + "/" + file;
    if (exists(dense)) return dense;
    // A screen that fetches no dense packs, zoomed in: the page brings this picture's
    // dense pack in the background, once, and the first raster is drawn until it is in.
    // A picture the game itself enlarges fetches nothing, as before there was a zoom.
    if (m_inZoom && m_askedDense.insert(dense).second) vt_want_dense(m_assets.pathOf(dense).c_str());
    return file;
}

bool WebCanvas::isReady(const std::string& file) const
{
    const auto known = m_pictures.find(file);
    return known != m_pictures.end() && vt_picture_ready(known->second);
}

bool WebCanvas::hasWide(std::string_view picture, float enlarged)
{
    const std::string wide = widePictureName(picture);
    if (!exists(wide)) return false;
    if (m_fit.left >= 1) return true;
    // With no room beside the frame, a dense screen still draws the wide painting, clipped
    // to the frame: the dense pack carries the painting's 2x raster only, not its middle.
    const std::string dense = std::string(kDenseRasterFolder) + "/";
    if (m_fit.scaleX > kDenseFromScale) return !exists(dense + std::string(picture)) && exists(dense + wide);
    // A zoom on a screen not dense does the same once the painting's dense raster is
    // decoded; until then the picture's own first raster stays.
    if (enlarged <= kDenseFromScale || exists(dense + std::string(picture))) return false;
    const std::string raster = rasterFor(wide, enlarged);
    if (raster == wide) return false;
    if (isReady(raster)) return true;
    pictureId(raster, true);
    return false;
}

void WebCanvas::preloadRaster(const std::string& file)
{
    // Drawn at its own size, a picture is enlarged as much as a unit is.
    const std::string raster = rasterFor(file, m_fit.scaleX);
    const int id = pictureId(raster);
    // A dense raster whose pack is still to come: the first raster is drawn meanwhile,
    // so it is decoded before the frame that needs it.
    if (raster != file && vt_picture_coming(id)) pictureId(file);
}

void WebCanvas::preload(std::string_view picture)
{
    const std::string name(picture);
    const bool wide = hasWide(picture, m_fit.scaleX);
    // With no room beside the frame, a picture with a wide painting is drawn from it.
    if (!wide || m_fit.left >= 1) preloadRaster(name);
    if (wide) preloadRaster(widePictureName(picture));
}

void WebCanvas::loadFont(const std::string& file)
{
    // The insertion fails for a font already asked for, so each file is loaded once.
    if (!m_fonts.insert(file).second) return;
    vt_load_font(file.c_str(), m_assets.pathOf(file).c_str());
}

namespace {

int packed(Color c) { return int((unsigned(c.r) << 24) | (unsigned(c.g) << 16) | (unsigned(c.b) << 8) | c.a); }

} // namespace

void WebCanvas::clear(Color color)
{
    Command c;
    c.kind = Command::Kind::Clear;
    c.id = packed(color);
    c.box = {0, 0, static_cast<int>(m_lastCanvas.width), static_cast<int>(m_lastCanvas.height)};
    m_frame.push_back(std::move(c));
}

void WebCanvas::zoomedPart(const Zoom* zoom)
{
    m_inZoom = zoom && !zoom->isIdentity();
}

void WebCanvas::fillView(Color color)
{
    if (color.a == 0) return;
    Command c;
    c.kind = Command::Kind::Fill;
    c.id = packed(color);
    c.box = {0, 0, static_cast<int>(m_lastCanvas.width), static_cast<int>(m_lastCanvas.height)};
    m_frame.push_back(std::move(c));
}

WebCanvas::Command WebCanvas::pictureCommand(const std::string& file, const Affine& m, Size size, Size raster,
                                             float opacity, bool wide, Reach reach)
{
    const float enlarged = std::hypot(m.a, m.b) * m_fit.scaleX * size.width / std::max(1.0f, raster.width);
    const std::string drawnFrom = rasterFor(file, enlarged);
    // A sharper raster wanted while the first one is already drawn: decoded behind it,
    // holding up no frame.
    int id = pictureId(drawnFrom, drawnFrom != file && isReady(file));
    bool ready = vt_picture_ready(id) != 0;
    if (!ready) {
        // Still decoding: another raster of it that is in meanwhile. A popup growing in
        // is drawn small from the dense raster decoded for its full size; a screen that
        // just grew denser draws the first raster. The frame that has the one it wants
        // differs from this one in the id.
        const std::string other = drawnFrom == file ? std::string(kDenseRasterFolder) + "/" + file : file;
        if (isReady(other)) {
            id = m_pictures.find(other)->second;
        } else {
            id = pictureId(file);
        }
        ready = vt_picture_ready(id) != 0;
    }
    Command c;
    c.kind = Command::Kind::Picture;
    c.id = id;
    c.flag = (wide && m_fit.left >= 1) || reach == Reach::Screen ? 1 : 0;
    c.ready = ready;
    c.numbers = {m.a, m.b, m.c, m.d, m.tx, m.ty, size.width, size.height, opacity};
    c.box = deviceBox(m, size.width, size.height, 0, c.flag == 0);
    return c;
}

void WebCanvas::drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity, Reach reach)
{
    const std::string file(picture);
    const Size listed = m_assets.picture(file).size;
    const float enlarged = std::hypot(toView.a, toView.b) * m_fit.scaleX * size.width / std::max(1.0f, listed.width);
    if (hasWide(picture, enlarged)) {
        if (std::optional<WideDrawing> painting = wideDrawingOf(m_assets, picture, toView, size, m_fit.view.width)) {
            Command c = pictureCommand(painting->picture, painting->at.toView, painting->at.size, painting->raster,
                                       opacity, true, reach);
            // A painting still decoding (the window just grew wider) while the listed
            // picture is there: that one meanwhile, rather than a frame without either.
            if (c.ready || !vt_picture_ready(pictureId(file))) {
                m_frame.push_back(std::move(c));
                return;
            }
        }
    }
    m_frame.push_back(pictureCommand(file, toView, size, listed, opacity, false, reach));
}

void WebCanvas::drawText(const Label& label, const Affine& m, float opacity)
{
    // A font that cannot draw the game's texts is missing (reported by the assets).
    if (label.text().empty() || !m_assets.font(label.font())) return;
    loadFont(label.font());
    const Color c = label.color();
    const Size box = label.contentSize();
    Command command;
    command.kind = Command::Kind::Text;
    command.font = label.font();
    command.text = label.text();
    command.ready = vt_font_ready(command.font.c_str()) != 0;
    command.numbers = {label.fontSize(), float(c.r), float(c.g), float(c.b), float(c.a), m.a, m.b, m.c, m.d,
                       m.tx, m.ty, box.width, box.height, opacity};
    // The browser's glyphs may reach a little past the box FreeType measured.
    command.box = deviceBox(m, box.width, box.height, label.fontSize() * 0.5f, true);
    m_frame.push_back(std::move(command));
}

void WebCanvas::drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity)
{
    const ParticleSimulation* simulation = system.simulation();
    if (!simulation) return;
    const float scale = std::hypot(parentToView.a, parentToView.b);
    const bool additive = simulation->description().blend == ParticleBlend::Additive;
    Command c;
    c.kind = Command::Kind::Particles;
    c.id = additive ? 1 : 0;
    const float k = m_fit.scaleX, viewH = m_fit.view.height;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Particle& p : simulation->particles()) {
        const Vec2 at = parentToView.apply({p.x, p.y});
        const float size = std::max(0.0f, p.size) * scale, alpha = p.a * opacity;
        c.numbers.insert(c.numbers.end(), {at.x, at.y, size, p.r, p.g, p.b, alpha});
        // The page draws no dot of no size or no alpha; the others cover their square
        // (the page draws it up to 2 % larger, on whole pixels), beside the frame too.
        if (size <= 0 || alpha <= 0) continue;
        const float cx = m_fit.left + at.x * k, cy = m_fit.top + (viewH - at.y) * k, half = size * k * 0.52f + 1;
        const PixelRect dot = spanning(cx - half - 1, cy - half - 1, cx + half + 1, cy + half + 1);
        if (dot.w <= 0 || dot.h <= 0) continue;
        const bool first = c.dots.empty();
        c.dots.push_back(dot);
        x0 = first ? dot.x : std::min(x0, dot.x);
        y0 = first ? dot.y : std::min(y0, dot.y);
        x1 = first ? dot.x + dot.w : std::max(x1, dot.x + dot.w);
        y1 = first ? dot.y + dot.h : std::max(y1, dot.y + dot.h);
    }
    c.box = {x0, y0, x1 - x0, y1 - y0};
    m_frame.push_back(std::move(c));
}

} // namespace eng
