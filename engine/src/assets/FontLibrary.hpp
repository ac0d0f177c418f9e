#pragma once
// Text measurement with FreeType; engine-internal. A font is read from memory (the
// bytes the asset library read once), never mapped from its file, so a file
// changed or cut short while the game runs cannot reach the game. Advances are
// cached per font, pixel size and character: a label that changes every second (the
// clock) costs a few look-ups, not a glyph load per character.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Types.hpp"

namespace eng {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Opens a font from bytes that outlive this library, under a name, and checks that
    // it draws every printable ASCII character (the game's texts). Empty when it
    // does, else why not.
    std::string load(const std::string& name, const std::string& bytes);
    // Width of the line and the font's line height, in pixels at this size; the font
    // must have loaded.
    Size measure(const std::string& name, float size, std::string_view text);

private:
    struct Metrics {
        std::array<long, 256> advance; // 26.6 pixels; -1 until loaded
        long lineHeight = 0;
    };
    Metrics* metrics(const std::string& name, unsigned pixels);

    void* m_library = nullptr;            // FT_Library
    std::map<std::string, void*> m_faces; // name -> FT_Face
    std::map<std::pair<std::string, unsigned>, Metrics> m_metrics;
};

} // namespace eng
