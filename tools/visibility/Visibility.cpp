/*
 * Places a picture on the screen by its centre and scale, to mark where its solid pixels fall and
 * to measure how well an object shows there. Stamping and measuring share the same placement
 * arithmetic and alpha threshold, so a mask built by stamping lines up with the pixels later
 * tested against it. Measuring first goes from picture to screen to count shares, then from screen
 * back to picture to rebuild the silhouette, whose mean luminance is set against that of the ring
 * around it.
 */
#include "Visibility.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace visibility {
namespace {

constexpr std::uint8_t kOpaque = 128;

// A null cover, or a point outside it, covers nothing.
bool covered(const Image* cover, int x, int y) { return cover && cover->contains(x, y) && cover->at(x, y).a >= kOpaque; }

} // namespace

double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

void stamp(Image& mask, const Image& picture, Placement at)
{
    const double left = at.centreX - picture.width * at.scale / 2;
    const double top = at.centreY - picture.height * at.scale / 2;
    // Clipping to the mask keeps the writes below in bounds, even for a picture partly off the
    // edge.
    const int x0 = std::max(0, int(std::floor(left))), y0 = std::max(0, int(std::floor(top)));
    const int x1 = std::min(mask.width, int(std::ceil(left + picture.width * at.scale)));
    const int y1 = std::min(mask.height, int(std::ceil(top + picture.height * at.scale)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Going from mask pixel back to picture pixel leaves no holes when the scale is above
            // 1. With a 20-pixel picture at centre 50 and scale 2, left is 30, so x = 40 gives
            // 10.5 / 2 = 5.25, column 5.
            const int i = int(std::floor((x + 0.5 - left) / at.scale));
            const int j = int(std::floor((y + 0.5 - top) / at.scale));
            if (picture.contains(i, j) && picture.at(i, j).a >= kOpaque) mask.at(x, y) = {0, 0, 0, 255};
        }
    }
}

ObjectReport measure(const Image& picture, Placement at, const Image& screen, const Image* cover, const Image* blocked)
{
    ObjectReport report;
    const double left = at.centreX - picture.width * at.scale / 2;
    const double top = at.centreY - picture.height * at.scale / 2;

    // Shares, counted over the picture's own pixels so that the scale does not weigh in.
    long onScreen = 0, uncovered = 0, tappable = 0;
    for (int j = 0; j < picture.height; ++j) {
        for (int i = 0; i < picture.width; ++i) {
            if (picture.at(i, j).a < kOpaque) continue;
            ++report.opaque;
            // Floor, not a plain cast, sends -0.5 to -1, which is off the screen, instead of to
            // column 0.
            const int x = int(std::floor(left + (i + 0.5) * at.scale));
            const int y = int(std::floor(top + (j + 0.5) * at.scale));
            if (!screen.contains(x, y)) continue;
            ++onScreen;
            if (!covered(cover, x, y)) ++uncovered;
            if (!covered(blocked, x, y)) ++tappable;
        }
    }
    // Leaves before the divisions by zero, with shares of 0 and contrast 1.
    if (report.opaque == 0) return report;
    report.onScreen = double(onScreen) / double(report.opaque);
    report.uncovered = double(uncovered) / double(report.opaque);
    report.tappable = double(tappable) / double(report.opaque);

    // The object's mask on the screen, in a grid that reaches the ring's outer edge.
    const int x0 = int(std::floor(left)) - kRingOuter, y0 = int(std::floor(top)) - kRingOuter;
    const int w = int(std::ceil(picture.width * at.scale)) + 2 * kRingOuter + 2;
    const int h = int(std::ceil(picture.height * at.scale)) + 2 * kRingOuter + 2;
    std::vector<char> mask(size_t(w) * size_t(h), 0);
    for (int gy = 0; gy < h; ++gy) {
        for (int gx = 0; gx < w; ++gx) {
            const int i = int(std::floor((x0 + gx + 0.5 - left) / at.scale));
            const int j = int(std::floor((y0 + gy + 0.5 - top) / at.scale));
            if (picture.contains(i, j) && picture.at(i, j).a >= kOpaque) mask[size_t(gy) * size_t(w) + size_t(gx)] = 1;
        }
    }
    auto inMask = [&](int gx, int gy) { return gx >= 0 && gy >= 0 && gx < w && gy < h && mask[size_t(gy) * size_t(w) + size_t(gx)]; };

    double objectSum = 0, ringSum = 0;
    long objectCount = 0, ringCount = 0;
    for (int gy = 0; gy < h; ++gy) {
        for (int gx = 0; gx < w; ++gx) {
            const int x = x0 + gx, y = y0 + gy;
            if (!screen.contains(x, y)) continue;
            if (inMask(gx, gy)) {
                if (covered(cover, x, y)) continue;
                objectSum += luminance(screen.at(x, y));
                ++objectCount;
                continue;
            }
            // Nearest mask pixel, in whole pixels.
            int nearest = kRingOuter + 1;
            // Once a distance of 1 or less is found the pixel is too close for the ring, so
            // further rows cannot change the outcome.
            for (int dy = -kRingOuter; dy <= kRingOuter && nearest > kRingInner - 1; ++dy) {
                for (int dx = -kRingOuter; dx <= kRingOuter; ++dx) {
                    if (!inMask(gx + dx, gy + dy)) continue;
                    // Rounded distance: offset (1, 1) is 1.41, so 1 and skipped; (6, 6) is 8.49,
                    // so 8 and still in the ring.
                    nearest = std::min(nearest, int(std::lround(std::sqrt(double(dx * dx + dy * dy)))));
                }
            }
            if (nearest < kRingInner || nearest > kRingOuter) continue;
            ringSum += luminance(screen.at(x, y));
            ++ringCount;
        }
    }
    // An object wholly covered or off the screen keeps its shares but has contrast 1.
    if (objectCount == 0 || ringCount == 0) return report;
    report.objectLuminance = objectSum / double(objectCount);
    report.ringLuminance = ringSum / double(ringCount);
    report.contrast = contrastRatio(report.objectLuminance, report.ringLuminance);
    return report;
}

} // namespace visibility
