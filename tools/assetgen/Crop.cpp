/*
 * Reads a whole PNG through libpng's simplified API, copies the wanted slice of each row into a
 * second buffer and writes that buffer out as a new PNG. Errors come back as text starting with
 * the path concerned.
 */
#include "Crop.hpp"

#include <png.h>

#include <cstring>
#include <vector>

namespace assetgen {

std::string cropColumns(const std::string& from, const std::string& to, int left, int width)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, from.c_str())) return from + ": " + image.message;
    // Opaque pictures stay without an alpha channel.
    image.format = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const int channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
    const int fullWidth = static_cast<int>(image.width), height = static_cast<int>(image.height);
    // The band must lie inside the picture: on one 140 columns wide, left 100 with width 50 is
    // refused, as 150 > 140.
    if (left < 0 || width <= 0 || left + width > fullWidth) {
        // This early return skips png_image_finish_read, which would otherwise release the read
        // state, so it is freed here.
        png_image_free(&image);
        return from + ": " + std::to_string(fullWidth) + " columns, too few for the band asked for";
    }
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return from + ": " + image.message;
    std::vector<png_byte> band(size_t(width) * size_t(height) * size_t(channels));
    for (int y = 0; y < height; ++y) {
        // For 3 channels, a full width of 10, left 2 and width 4, row 1 is copied from byte 36 to
        // byte 12.
        std::memcpy(&band[size_t(y) * size_t(width) * size_t(channels)],
                    &pixels[(size_t(y) * size_t(fullWidth) + size_t(left)) * size_t(channels)],
                    size_t(width) * size_t(channels));
    }
    png_image out;
    std::memset(&out, 0, sizeof out);
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(width);
    out.height = static_cast<png_uint_32>(height);
    out.format = image.format;
    if (!png_image_write_to_file(&out, to.c_str(), 0, band.data(), 0, nullptr)) return to + ": " + out.message;
    return {};
}

} // namespace assetgen
