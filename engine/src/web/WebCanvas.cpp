#include "WebCanvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Label.hpp"
#include "engine/ParticleSystem.hpp"

extern "C" {
void vt_frame_begin();
void vt_clear(int r, int g, int b, int a);
void vt_fill_view(int r, int g, int b, int a);
void vt_load_picture(int id, const char* path, int missing);
int vt_pictures_pending();
void vt_draw_picture(int id, float a, float b, float c, float d, float tx, float ty, float w, float h, float opacity);
void vt_load_font(const char* name, const char* path);
void vt_draw_text(const char* font, float size, const char* text, int r, int g, int b, int a, float ta, float tb,
                  float tc, float td, float tx, float ty, float boxW, float boxH, float opacity);
void vt_draw_particles(const float* data, int count, int additive);
}

namespace eng {

int WebCanvas::pending() const { return vt_pictures_pending(); }

void WebCanvas::beginFrame() { vt_frame_begin(); }

int WebCanvas::pictureId(std::string_view picture)
{
    auto it = m_pictures.find(picture);
    if (it != m_pictures.end()) return it->second;
    const int id = static_cast<int>(m_pictures.size());
    m_pictures.emplace(std::string(picture), id);
    const bool missing = m_assets.picture(picture).placeholder;
    vt_load_picture(id, m_assets.pathOf(picture).c_str(), missing ? 1 : 0);
    return id;
}

void WebCanvas::loadFont(const std::string& file)
{
    if (!m_fonts.insert(file).second) return;
    vt_load_font(file.c_str(), m_assets.pathOf(file).c_str());
}

void WebCanvas::clear(Color color) { vt_clear(color.r, color.g, color.b, color.a); }

void WebCanvas::fillView(Color color)
{
    if (color.a == 0) return;
    vt_fill_view(color.r, color.g, color.b, color.a);
}

void WebCanvas::drawPicture(std::string_view picture, const Affine& m, Size size, float opacity)
{
    vt_draw_picture(pictureId(picture), m.a, m.b, m.c, m.d, m.tx, m.ty, size.width, size.height, opacity);
}

void WebCanvas::drawText(const Label& label, const Affine& m, float opacity)
{
    // A font that cannot draw the game's texts is missing (reported by the assets).
    if (label.text().empty() || !m_assets.font(label.font())) return;
    loadFont(label.font());
    const Color c = label.color();
    const Size box = label.contentSize();
    vt_draw_text(label.font().c_str(), label.fontSize(), label.text().c_str(), c.r, c.g, c.b, c.a, m.a, m.b, m.c, m.d,
                 m.tx, m.ty, box.width, box.height, opacity);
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
    vt_draw_particles(m_particles.data(), static_cast<int>(m_particles.size() / 7), additive ? 1 : 0);
}

} // namespace eng
