#include "assets/FontLibrary.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>

namespace eng {

namespace {

std::uint32_t be32(const std::string& bytes, std::size_t at)
{
    const auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// A TrueType or OpenType file lists its tables up front; one that runs past the end
// of the file means the file was cut short (FreeType opens it, and fails later, when
// a library that reads more of it draws).
bool tablesFit(const std::string& bytes)
{
    if (bytes.size() < 12) return false;
    const std::uint32_t version = be32(bytes, 0);
    if (version != 0x00010000u && version != 0x74727565u /* true */ && version != 0x4F54544Fu /* OTTO */) return true;
    const std::size_t tables = (std::size_t(static_cast<unsigned char>(bytes[4])) << 8) | static_cast<unsigned char>(bytes[5]);
    if (bytes.size() < 12 + 16 * tables) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint64_t offset = be32(bytes, 12 + 16 * i + 8), length = be32(bytes, 12 + 16 * i + 12);
        if (offset + length > bytes.size()) return false;
    }
    return true;
}

} // namespace

FontLibrary::FontLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) m_library = library;
}

FontLibrary::~FontLibrary()
{
    for (auto& [name, face] : m_faces) FT_Done_Face(static_cast<FT_Face>(face));
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

std::string FontLibrary::load(const std::string& name, const std::string& bytes)
{
    if (m_faces.count(name)) return {};
    if (!tablesFit(bytes)) return "cut short: its tables run past its end";
    FT_Face face = nullptr;
    if (!m_library || FT_New_Memory_Face(static_cast<FT_Library>(m_library), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                         static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
        return "not a font FreeType reads";
    }
    // A font cut short still opens; its glyphs past the cut do not load.
    std::string why;
    if (FT_Set_Pixel_Sizes(face, 0, 32) != 0) why = "cannot be sized";
    for (int c = 0x20; c < 0x7F && why.empty(); ++c) {
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (glyph == 0) why = std::string("no glyph for '") + char(c) + "'";
        else if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) why = std::string("the glyph for '") + char(c) + "' is unreadable";
    }
    if (!why.empty()) {
        FT_Done_Face(face);
        return why;
    }
    m_faces[name] = face;
    return {};
}

FontLibrary::Metrics* FontLibrary::metrics(const std::string& name, unsigned pixels)
{
    auto it = m_metrics.find({name, pixels});
    if (it != m_metrics.end()) return &it->second;
    FT_Face face = static_cast<FT_Face>(m_faces.at(name));
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) return nullptr;
    Metrics m;
    m.advance.fill(-1);
    m.lineHeight = face->size->metrics.ascender - face->size->metrics.descender;
    return &m_metrics.emplace(std::make_pair(name, pixels), m).first->second;
}

Size FontLibrary::measure(const std::string& name, float size, std::string_view text)
{
    if (!m_faces.count(name)) return {};
    const FT_UInt pixels = static_cast<FT_UInt>(std::max(1.0f, std::round(size)));
    Metrics* m = metrics(name, pixels);
    if (!m) return {};
    FT_Face face = static_cast<FT_Face>(m_faces[name]);
    bool sized = false; // the face may be set to another size by now
    long width = 0;
    // Byte-wise: the game's texts are ASCII.
    for (unsigned char c : text) {
        if (m->advance[c] < 0) {
            if (!sized && FT_Set_Pixel_Sizes(face, 0, pixels) != 0) return {};
            sized = true;
            m->advance[c] = FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0 ? face->glyph->advance.x : 0;
        }
        width += m->advance[c];
    }
    return {static_cast<float>(width) / 64.0f, static_cast<float>(m->lineHeight) / 64.0f};
}

} // namespace eng
