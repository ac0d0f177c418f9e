/*
 * A canvas that records a frame instead of painting it. drawFrame calls it node by node, and each
 * call that would show something adds an entry, in drawing order. write puts the entries out as
 * JSON, and fingerprint hashes that same JSON, so whatever write leaves out cannot change the
 * fingerprint.
 */
#include "engine/backend/FrameDrawList.hpp"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "engine/assets/Assets.hpp"
#include "engine/core/Json.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/backend/ViewPlacement.hpp"

namespace eng {
namespace {

// Written as the corner followed by width and height, not as two corners.
void writeRect(JsonWriter& json, std::string_view name, const Rect& r)
{
    json.key(name).beginArray().value(r.x0).value(r.y0).value(r.width()).value(r.height()).endArray();
}

std::string_view kindName(FrameDrawList::Entry::Kind kind)
{
    switch (kind) {
    case FrameDrawList::Entry::Kind::Picture: return "picture";
    case FrameDrawList::Entry::Kind::Turned: return "turned";
    case FrameDrawList::Entry::Kind::Text: return "text";
    case FrameDrawList::Entry::Kind::Particles: return "particles";
    case FrameDrawList::Entry::Kind::Fill: return "fill";
    }
    return "picture";
}

// Makes the entries that have no box. The text of a label travels in the picture field, and count
// holds a number of particles or a fill's alpha, depending on the kind.
FrameDrawList::Entry other(FrameDrawList::Entry::Kind kind, int count, std::string text = {})
{
    FrameDrawList::Entry entry;
    entry.kind = kind;
    entry.count = count;
    entry.picture = std::move(text);
    return entry;
}

} // namespace

// Every frame begins black, as the page's canvas does: only another colour is news.
void FrameDrawList::clear(Color color)
{
    m_entries.clear();
    if (color.r == 0 && color.g == 0 && color.b == 0 && color.a == 255) return;
    m_entries.push_back(other(Entry::Kind::Fill, color.a));
}

void FrameDrawList::drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity, Reach reach)
{
    Entry entry;
    entry.picture = std::string(picture);
    entry.opacity = opacity;
    // A zoomed scene reaches beside the frame as a wide painting does.
    entry.wide = reach == Reach::Screen;
    // The matrix, size and raster start as the picture's own and are replaced together when a wide
    // painting stands in, because the box and source below are worked out from all three.
    Affine m = toView;
    Size raster = m_assets.picture(picture).size;
    if (std::optional<WideDrawing> painting = wideDrawingOf(m_assets, picture, toView, size, m_frame.width)) {
        entry.picture = std::move(painting->picture);
        m = painting->at.toView;
        size = painting->at.size;
        raster = painting->raster;
        entry.wide = true;
    }
    // Turned, skewed, mirrored or flat pictures have no plain upright box, so only the name is
    // kept. At scale 1, a flip of 60 degrees gives a = 0.5 and is still a narrower picture; at 120
    // degrees a is -0.5 and it lands here.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) {
        entry.kind = Entry::Kind::Turned;
        m_entries.push_back(std::move(entry));
        return;
    }
    // y up to y down: the content's top edge is at the view's height minus its top.
    const float left = m.tx, bottom = m.ty, width = m.a * size.width, height = m.d * size.height;
    // With a frame 600 high, a picture 50 high whose bottom is at 100 gets a box from 450 down to
    // 500.
    entry.box = {left, m_frame.height - bottom - height, left + width, m_frame.height - bottom};
    entry.source = {0, 0, raster.width, raster.height};
    // Clipped to the frame, a picture wholly beside it shows nothing.
    const bool beside = entry.box.x1 <= 0 || entry.box.x0 >= m_frame.width || entry.box.y1 <= 0 ||
                        entry.box.y0 >= m_frame.height;
    // A wide entry is kept even here, since it may show on the screen outside the frame.
    if (beside && !entry.wide) return;
    m_entries.push_back(std::move(entry));
}

void FrameDrawList::drawText(const Label& label, const Affine&, float)
{
    // Placement and opacity are not recorded for text, so a label that only moves or fades leaves
    // the list as it was.
    if (label.text().empty()) return;
    m_entries.push_back(other(Entry::Kind::Text, 0, label.text()));
}

void FrameDrawList::drawParticles(const ParticleSystem& system, const Affine&, float)
{
    // A system may have no simulation yet. Only the number of particles is kept, not where they
    // are.
    const ParticleSimulation* simulation = system.simulation();
    if (!simulation || simulation->particles().empty()) return;
    m_entries.push_back(other(Entry::Kind::Particles, static_cast<int>(simulation->particles().size())));
}

void FrameDrawList::fillView(Color color)
{
    // A fade starts with a darkness of 0, which covers nothing. At a progress of 0.25 the darkness
    // is 0.5 and the alpha recorded is 128.
    if (color.a == 0) return;
    m_entries.push_back(other(Entry::Kind::Fill, color.a));
}

void FrameDrawList::write(JsonWriter& json) const
{
    // Writes keys only, so the caller must have an object open, as fingerprint does.
    json.key("frame").beginArray().value(m_frame.width).value(m_frame.height).endArray();
    json.key("draw").beginArray();
    for (const Entry& e : m_entries) {
        json.beginObject().field("kind", kindName(e.kind));
        switch (e.kind) {
        case Entry::Kind::Picture:
            json.field("picture", e.picture);
            writeRect(json, "source", e.source);
            writeRect(json, "box", e.box);
            json.field("opacity", e.opacity).field("wide", e.wide);
            break;
        case Entry::Kind::Turned: json.field("picture", e.picture); break;
        case Entry::Kind::Text: json.field("text", e.picture); break;
        case Entry::Kind::Particles: json.field("particles", e.count); break;
        case Entry::Kind::Fill: json.field("alpha", e.count); break;
        }
        json.endObject();
    }
    json.endArray();
}

std::string FrameDrawList::fingerprint() const
{
    JsonWriter json;
    json.beginObject();
    write(json);
    json.endObject();
    // FNV-1a, 64 bits: small, and the same on every platform.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : json.str()) {
        // Where char is signed, a byte above 127 would otherwise widen to a negative number and
        // change the upper bits of the hash, giving another result than where it is unsigned.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits, padded with zeros, and the closing NUL.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

FrameDrawList drawListOf(const Director& director, AssetLibrary& assets, Size frame)
{
    FrameDrawList list(assets, frame);
    drawFrame(director, list);
    return list;
}

} // namespace eng
