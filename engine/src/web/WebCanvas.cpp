#include "WebCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/backend/ViewPlacement.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"

extern "C" {
void vt_canvas_size(int* width, int* height);
void vt_frame_begin(float scale, float left, float top);
int vt_picture_ready(int id);
void vt_clear(int r, int g, int b, int a);
void vt_fill_view(int r, int g, int b, int a);
void vt_load_picture(int id, const char* path, int missing);
int vt_pictures_pending();
int vt_picture_coming(int id);
void vt_draw_picture(int id, float a, float b, float c, float d, float tx, float ty, float w, float h, float opacity,
                     int wide);
void vt_load_font(const char* name, const char* path);
void vt_draw_text(const char* font, float size, const char* text, int r, int g, int b, int a, float ta, float tb,
                  float tc, float td, float tx, float ty, float boxW, float boxH, float opacity);
void vt_draw_particles(const float* data, int count, int additive);
}

namespace eng {

int WebCanvas::pending() const { return vt_pictures_pending(); }

void WebCanvas::beginFrame()
{
    int width = 0, height = 0;
    vt_canvas_size(&width, &height);
    const Size canvas{static_cast<float>(width), static_cast<float>(height)};
    m_fit = WindowFit::of(kFrameUnits, canvas, false);
    // A re-fitted canvas lost its pixels: draw it again whatever the frame holds.
    if (!(canvas == m_lastCanvas)) m_lastFrame.clear();
    m_lastCanvas = canvas;
    m_frame.clear();
}

bool WebCanvas::endFrame()
{
    const bool same = !m_incomplete && m_frame == m_lastFrame;
    m_incomplete = pending() > 0;
    if (same) return false;
    vt_frame_begin(m_fit.scaleX, m_fit.left, m_fit.top);
    for (const Command& command : m_frame) run(command);
    m_lastFrame.swap(m_frame);
    return true;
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

bool WebCanvas::exists(const std::string& file)
{
    auto it = m_exists.find(file);
    if (it == m_exists.end()) it = m_exists.emplace(file, m_assets.exists(file)).first;
    return it->second;
}

int WebCanvas::pictureId(const std::string& file)
{
    auto it = m_pictures.find(file);
    if (it != m_pictures.end()) return it->second;
    const int id = static_cast<int>(m_pictures.size());
    m_pictures.emplace(file, id);
    // The game's own pictures are known by their headers; the dense rasters and the
    // wide paintings the page may carry in another format, so only their presence counts.
    const bool ours = file.find('/') == std::string::npos;
    const bool missing = ours ? m_assets.picture(file).placeholder : !exists(file);
    vt_load_picture(id, m_assets.pathOf(file).c_str(), missing ? 1 : 0);
    // Drawn before it decoded: the next frame draws again.
    m_incomplete = true;
    return id;
}

std::string WebCanvas::rasterFor(const std::string& file, float enlarged)
{
    const std::string dense = std::string(kDenseRasterFolder) + "/" + file;
    return enlarged > kDenseFromScale && exists(dense) ? dense : file;
}

bool WebCanvas::hasWide(std::string_view picture)
{
    const std::string wide = widePictureName(picture);
    if (!exists(wide)) return false;
    if (m_fit.left >= 1) return true;
    // With no room beside the frame, a dense screen still draws the wide painting, clipped
    // to the frame: the dense pack carries the painting's 2x raster only, not its middle.
    const std::string dense = std::string(kDenseRasterFolder) + "/";
    return m_fit.scaleX > kDenseFromScale && !exists(dense + std::string(picture)) && exists(dense + wide);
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
    const bool wide = hasWide(picture);
    // With no room beside the frame, a picture with a wide painting is drawn from it.
    if (!wide || m_fit.left >= 1) preloadRaster(name);
    if (wide) preloadRaster(widePictureName(picture));
}

void WebCanvas::loadFont(const std::string& file)
{
    if (!m_fonts.insert(file).second) return;
    vt_load_font(file.c_str(), m_assets.pathOf(file).c_str());
    m_incomplete = true;
}

namespace {

int packed(Color c) { return int((unsigned(c.r) << 24) | (unsigned(c.g) << 16) | (unsigned(c.b) << 8) | c.a); }

} // namespace

void WebCanvas::clear(Color color)
{
    Command c;
    c.kind = Command::Kind::Clear;
    c.id = packed(color);
    m_frame.push_back(std::move(c));
}

void WebCanvas::fillView(Color color)
{
    if (color.a == 0) return;
    Command c;
    c.kind = Command::Kind::Fill;
    c.id = packed(color);
    m_frame.push_back(std::move(c));
}

int WebCanvas::rasterId(const std::string& file, const Affine& m, Size size, Size raster)
{
    const float enlarged = std::hypot(m.a, m.b) * m_fit.scaleX * size.width / std::max(1.0f, raster.width);
    const int id = pictureId(rasterFor(file, enlarged));
    if (vt_picture_ready(id)) return id;
    // Still decoding (the screen just grew denser): the first raster meanwhile.
    m_incomplete = true;
    return pictureId(file);
}

void WebCanvas::pushPicture(int id, const Affine& m, Size size, float opacity, bool wide)
{
    Command c;
    c.kind = Command::Kind::Picture;
    c.id = id;
    c.flag = wide ? 1 : 0;
    c.numbers = {m.a, m.b, m.c, m.d, m.tx, m.ty, size.width, size.height, opacity};
    m_frame.push_back(std::move(c));
}

void WebCanvas::drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity)
{
    const std::string file(picture);
    if (hasWide(picture)) {
        if (std::optional<WideDrawing> painting = wideDrawingOf(m_assets, picture, toView, size, m_fit.view.width)) {
            const int id = rasterId(painting->picture, painting->at.toView, painting->at.size, painting->raster);
            // A painting still decoding (the window just grew wider) while the listed
            // picture is there: that one meanwhile, rather than a frame without either.
            if (vt_picture_ready(id) || !vt_picture_ready(pictureId(file))) {
                pushPicture(id, painting->at.toView, painting->at.size, opacity, m_fit.left >= 1);
                return;
            }
            m_incomplete = true;
        }
    }
    pushPicture(rasterId(file, toView, size, m_assets.picture(file).size), toView, size, opacity, false);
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
    command.numbers = {label.fontSize(), float(c.r), float(c.g), float(c.b), float(c.a), m.a, m.b, m.c, m.d,
                       m.tx, m.ty, box.width, box.height, opacity};
    m_frame.push_back(std::move(command));
}

void WebCanvas::drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity)
{
    const ParticleSimulation* simulation = system.simulation();
    if (!simulation) return;
    const float scale = std::hypot(parentToView.a, parentToView.b);
    m_particles.clear();
    for (const Particle& p : simulation->particles()) {
        const Vec2 at = parentToView.apply({p.x, p.y});
        m_particles.insert(m_particles.end(), {at.x, at.y, std::max(0.0f, p.size) * scale, p.r, p.g, p.b, p.a * opacity});
    }
    const bool additive = simulation->description().blend == ParticleBlend::Additive;
    Command c;
    c.kind = Command::Kind::Particles;
    c.id = additive ? 1 : 0;
    c.numbers = m_particles;
    m_frame.push_back(std::move(c));
}

} // namespace eng
