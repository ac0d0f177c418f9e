#pragma once
// An RGBA picture in memory, rows from the top, for measuring what a player sees.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace visibility {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // width * height, row by row from the top

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const Rgba& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    Rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Null when the file cannot be read as a picture.
std::optional<Image> loadPng(const std::string& path);
bool savePng(const Image& image, const std::string& path);

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(Rgba c);

} // namespace visibility
