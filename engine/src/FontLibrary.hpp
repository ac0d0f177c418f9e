#pragma once
// Text measurement with FreeType; engine-internal. Advances are cached per font,
// pixel size and character: a label that changes every second (the clock) costs
// a few look-ups, not a glyph load per character.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/Types.hpp"

namespace eng {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when the file cannot be read as a font.
    bool load(const std::string& path);
    // Width of the line and the font's line height, in pixels at this size.
    Size measure(const std::string& path, float size, std::string_view text);

private:
    struct Metrics {
        std::array<long, 256> advance; // 26.6 pixels; -1 until loaded
        long lineHeight = 0;
    };
    Metrics* metrics(const std::string& path, unsigned pixels);

    void* m_library = nullptr;            // FT_Library
    std::map<std::string, void*> m_faces; // path -> FT_Face (null: failed)
    std::map<std::pair<std::string, unsigned>, Metrics> m_metrics;
};

} // namespace eng
