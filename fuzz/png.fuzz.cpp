// The PNG header reader: any file gives either nullopt or exactly the size its IHDR
// chunk states, for a signed PNG of 1 to 4096 pixels each way (eng::kMaxPictureSide).
#include "FuzzFiles.hpp"

#include "engine/assets/Assets.hpp"

#include <cstdint>
#include <cstring>

namespace {

std::optional<eng::Size> sizeFromHeader(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    for (int i = 0; i < 4; ++i) {
        width = width * 256 + data[16 + i];
        height = height * 256 + data[20 + i];
    }
    // The bound is written out here, not taken from the engine, so that a change to
    // it shows up as a fault.
    if (width < 1 || width > 4096 || height < 1 || height > 4096) return std::nullopt;
    return eng::Size{static_cast<float>(width), static_cast<float>(height)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TempDir& dir = fuzz::TempDir::instance();
    const std::string path = dir.file("picture.png");
    fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<eng::Size> read = eng::readPngSize(path);
    const std::optional<eng::Size> expected = sizeFromHeader(data, size);
    fuzz::check(read.has_value() == expected.has_value() && (!read || *read == *expected), "the size is the one the header states",
        read ? std::to_string(read->width) + "x" + std::to_string(read->height) : "none");
    dir.clear();
    return 0;
}
