#pragma once
// The distance between two pictures of the same size as a player sees them.
#include "Image.hpp"

#include <optional>

namespace picturedistance {

struct Distance {
    double psnrDb = 0; // 99 for identical pictures
    double ssimDb = 0; // -10 log10(1 - SSIM), 99 for identical pictures
};

// Over black and over white, each the mean of R, G and B; the worse of the two for each
// figure. Null when the sizes differ.
std::optional<Distance> distance(const visibility::Image& reference, const visibility::Image& other);

} // namespace picturedistance
