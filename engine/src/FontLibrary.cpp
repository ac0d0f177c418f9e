/*
 * Opens fonts through FreeType and measures single lines of text. Faces are cached by path and
 * metrics by path and pixel size, so measure first makes sure of the face, then of the metrics,
 * then fills in missing advances.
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
    // Faces go before the library, which would otherwise free them itself and leave these pointers
    // dangling.
    for (auto& [path, face] : m_faces) {
        if (face) FT_Done_Face(static_cast<FT_Face>(face));
    }
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

bool FontLibrary::load(const std::string& path)
{
    auto it = m_faces.find(path);
    if (it != m_faces.end()) return it->second != nullptr;
    FT_Face face = nullptr;
    if (!m_library || FT_New_Face(static_cast<FT_Library>(m_library), path.c_str(), 0, &face) != 0) face = nullptr;
    // A failure is stored as null, so a bad file is tried once and not on every measurement.
    m_faces[path] = face;
    return face != nullptr;
}

// Needs a face that load has accepted. The returned pointer stays valid as the map grows.
FontLibrary::Metrics* FontLibrary::metrics(const std::string& path, unsigned pixels)
{
    auto it = m_metrics.find({path, pixels});
    if (it != m_metrics.end()) return &it->second;
    FT_Face face = static_cast<FT_Face>(m_faces[path]);
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) return nullptr;
    Metrics m;
    m.advance.fill(-1);
    // FreeType's descender is normally negative: 768 minus -256 gives 1024, which is 16 pixels.
    m.lineHeight = face->size->metrics.ascender - face->size->metrics.descender;
    return &m_metrics.emplace(std::make_pair(path, pixels), m).first->second;
}

Size FontLibrary::measure(const std::string& path, float size, std::string_view text)
{
    if (!load(path)) return {};
    const FT_UInt pixels = static_cast<FT_UInt>(std::max(1.0f, std::round(size)));
    Metrics* m = metrics(path, pixels);
    if (!m) return {};
    FT_Face face = static_cast<FT_Face>(m_faces[path]);
    bool sized = false; // the face may be set to another size by now
    long width = 0;
    // Byte-wise: the game's texts are ASCII.
    for (unsigned char c : text) {
        if (m->advance[c] < 0) {
            if (!sized && FT_Set_Pixel_Sizes(face, 0, pixels) != 0) return {};
            sized = true;
            // A character that cannot be loaded is cached with width 0.
            m->advance[c] = FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0 ? face->glyph->advance.x : 0;
        }
        width += m->advance[c];
    }
    return {static_cast<float>(width) / 64.0f, static_cast<float>(m->lineHeight) / 64.0f};
}

} // namespace eng
