#pragma once
// PNG writer for 8-bit RGBA images: signature, IHDR, one IDAT, IEND.
#include <cstdint>
#include <string>
#include <vector>

#include "Picture.hpp"

namespace assetgen {

// Returns false and sets error when compression fails; the bytes are then unusable.
// The output depends only on the pixels (fixed filter and compression level).
bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error);

} // namespace assetgen
