// How far a re-encoded picture is from the lossless one, as a player sees it: both
// composited over black and over white (a picture's colour under transparent pixels
// shows on neither, its edges on both), the worse of the two. Prints
// "PSNR_DB SSIM_DB" (SSIM in dB: -10 log10(1 - SSIM), so 13 dB is SSIM 0.95).
//   veltrane_picture_distance LOSSLESS.png DECODED.png
// Exits 1 when a file cannot be read or the sizes differ.
#include "Distance.hpp"
#include "Image.hpp"

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: veltrane_picture_distance LOSSLESS.png DECODED.png\n");
        return 2;
    }
    const auto a = visibility::loadPng(argv[1]);
    const auto b = visibility::loadPng(argv[2]);
    if (!a || !b) {
        std::fprintf(stderr, "veltrane_picture_distance: cannot read %s\n", !a ? argv[1] : argv[2]);
        return 1;
    }
    const auto d = picturedistance::distance(*a, *b);
    if (!d) {
        std::fprintf(stderr, "veltrane_picture_distance: %s is %dx%d, %s %dx%d\n", argv[1], a->width, a->height,
                     argv[2], b->width, b->height);
        return 1;
    }
    // Rounded down, so a figure printed at a bound is never one just below it.
    std::printf("%.2f %.2f\n", std::floor(d->psnrDb * 100) / 100, std::floor(d->ssimDb * 100) / 100);
    return 0;
}
