#pragma once
// Stand-in pictures: flat, deterministic drawings that only need to be told apart.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// 8-bit RGBA, rows from the top, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// How a stand-in is drawn, chosen from its name and size (see pictureStyle).
enum class PictureStyle {
    Plain,    // opaque card: fill, stripes, an id badge, a top-left marker, a border
    Backdrop, // opaque full screen: quieter stripes and a 128-unit grid
    Overlay,  // full screen drawn over the scene: transparent but for thin rings and bars
    Window,   // backdrop with a transparent cell crossed by bars (the jail's front layer)
};

PictureStyle pictureStyle(const std::string& name, int width, int height);

// Same name and size give the same pixels on every build.
Image drawStandIn(const std::string& name, int width, int height);

} // namespace assetgen
