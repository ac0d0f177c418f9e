/*
 * Measures single lines of text with FreeType, from faces kept open under a name. A face is
 * checked and stored by load, and measure then adds up advances from a table per name and pixel
 * size, loading a glyph only where the table still holds -1. A face has one current pixel size
 * shared by all its tables, so it must be set again before a glyph is loaded into an older table.
 */
#include "FontLibrary.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace eng {

FontLibrary::FontLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) m_library = library;
}

FontLibrary::~FontLibrary()
{
    // Faces go first: FT_Done_FreeType frees whatever faces the library still has, and releasing
    // one after that would touch freed memory.
    for (auto& [name, face] : m_faces) FT_Done_Face(static_cast<FT_Face>(face));
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

std::string FontLibrary::load(const std::string& name, const std::string& bytes)
{
    if (m_faces.count(name)) return {};
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so the bytes must stay in place for as
    // long as the face is open.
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
            // A glyph that fails to load is stored as 0, so it adds no width and is not tried
            // again.
            m->advance[c] = FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0 ? face->glyph->advance.x : 0;
        }
        width += m->advance[c];
    }
    // FreeType's 26.6 values count 64ths of a pixel: a sum of 640 is 10 pixels.
    return {static_cast<float>(width) / 64.0f, static_cast<float>(m->lineHeight) / 64.0f};
}

} // namespace eng
