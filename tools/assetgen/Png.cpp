/*
 * Turns an Image into the bytes of a complete PNG held in memory. The size check comes first; then
 * each row is copied behind its filter byte, zlib packs the lot in one call, and the result is
 * wrapped in chunks. The caller's buffer is not touched until compression has succeeded, so a
 * failed call leaves it as it was.
 */
#include "Png.hpp"

#include <zlib.h>

namespace assetgen {
namespace {

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data, then the CRC over type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    // The CRC leaves out the length field, so it starts at typeAt and runs over 4 + data.size()
    // bytes.
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

} // namespace

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    const size_t rowBytes = size_t(image.width) * 4;
    // A negative width has already wrapped to a huge rowBytes, but the sign tests come first and
    // stop it from being used.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != rowBytes * image.height) {
        error = "image buffer does not match its size";
        return false;
    }
    // Filter type 0 (none) on every row: simple, and the same bytes every time.
    std::vector<std::uint8_t> raw;
    // One extra byte per row for the filter type: a 2 x 2 image has 8 bytes a row and needs 18 in
    // all.
    raw.reserve((rowBytes + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = image.rgba.data() + rowBytes * y;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // The worst-case size, so the packed data fits. compress2 takes packedSize as the capacity and
    // sets it to the length really used, hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    int rc = compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK) {
        error = "zlib compress2 failed with code " + std::to_string(rc);
        return false;
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(image.width));
    putBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filters, no interlace

    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(kSignature, kSignature + sizeof kSignature);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return true;
}

} // namespace assetgen
