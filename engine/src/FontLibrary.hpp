#pragma once
// Text measurement with FreeType; engine-internal.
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
    void* m_library = nullptr;            // FT_Library
    std::map<std::string, void*> m_faces; // path -> FT_Face (null: failed)
};

} // namespace eng
