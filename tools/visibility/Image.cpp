/*
 * Moves PNG files in and out of a tightly packed RGBA pixel array through SDL surfaces, and
 * computes the relative luminance of a colour. Failures come back as nullopt or false.
 */
#include "Image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

namespace visibility {

std::optional<Image> loadPng(const std::string& path)
{
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return std::nullopt;
    // Whatever the PNG's own format, this fixes the bytes to R, G, B, A order, four to a pixel,
    // which the raw copy below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return std::nullopt;
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(size_t(rgba->w) * size_t(rgba->h));
    // Row by row, since a surface's pitch may be wider than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[size_t(y) * size_t(rgba->w)], static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

bool savePng(const Image& image, const std::string& path)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, &image.pixels[size_t(y) * size_t(image.width)],
                    size_t(image.width) * 4);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

// Undoes the sRGB curve before weighting; alpha is ignored. A channel of 10 (0.039) takes the
// linear part, 11 (0.043) the power.
double luminance(Rgba c)
{
    auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

} // namespace visibility
