/*
 * Scores how different two pictures look once their transparency is flattened onto a black and
 * then a white background. distance() takes the channels one at a time through over(), pools their
 * squared error, averages their SSIM, and turns both into decibels. The lower figure across the
 * two backgrounds is kept, so a difference visible over one background alone still counts. Nothing
 * is stored between calls.
 */
#include "Distance.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace picturedistance {
namespace {

// Ceiling of both figures and their starting value in distance(), which can then only go down.
constexpr double kIdentical = 99.0;

// One channel of a picture composited over a grey level (0 black, 255 white).
std::vector<double> over(const visibility::Image& image, int channel, double background) {
    std::vector<double> out(image.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& p = image.pixels[i];
        const double c = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
        const double a = p.a / 255.0;
        // At alpha 0 the colour term vanishes and the result is the background; white at alpha 128
        // over black gives 128.
        out[i] = c * a + background * (1.0 - a);
    }
    return out;
}

// Loops by the size of x, so y must be at least as long.
double squaredError(const std::vector<double>& x, const std::vector<double>& y) {
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i) sum += (x[i] - y[i]) * (x[i] - y[i]);
    return sum;
}

// Mean SSIM over 8x8 windows stepped by 4 (one window for a picture smaller than that),
// with the usual constants for 8-bit values.
double ssim(const std::vector<double>& x, const std::vector<double>& y, int width, int height) {
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    const int w = std::min(8, width), h = std::min(8, height);
    double sum = 0;
    int windows = 0;
    // Only windows that fit whole are taken: a width of 32 gives left = 0, 4, up to 24, seven
    // overlapping windows.
    for (int top = 0; top + h <= height; top += 4) {
        for (int left = 0; left + w <= width; left += 4) {
            double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
            for (int j = top; j < top + h; ++j) {
                for (int i = left; i < left + w; ++i) {
                    const double a = x[size_t(j) * size_t(width) + size_t(i)];
                    const double b = y[size_t(j) * size_t(width) + size_t(i)];
                    sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b;
                }
            }
            // Variances and covariance are the mean of products minus the product of means. In a
            // flat black window they are all 0, and c1 and c2 keep the quotient at 1 instead of
            // 0/0.
            const double n = double(w * h), mx = sx / n, my = sy / n;
            const double vx = sxx / n - mx * mx, vy = syy / n - my * my, cov = sxy / n - mx * my;
            sum += ((2 * mx * my + c1) * (2 * cov + c2)) / ((mx * mx + my * my + c1) * (vx + vy + c2));
            ++windows;
        }
    }
    return windows ? sum / windows : 1.0;
}

// Takes an error ratio where 0 is a perfect match: 0.05 gives about 13 dB. Zero, or a value
// rounding has pushed below it, has no usable logarithm and gets the ceiling.
double decibels(double ratio) { return ratio <= 0 ? kIdentical : std::min(kIdentical, -10.0 * std::log10(ratio)); }

} // namespace

std::optional<Distance> distance(const visibility::Image& reference, const visibility::Image& other) {
    if (reference.width != other.width || reference.height != other.height) return std::nullopt;
    Distance worst{kIdentical, kIdentical};
    if (reference.pixels.empty()) return worst;
    for (const double background : {0.0, 255.0}) {
        double error = 0, similarity = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const auto x = over(reference, channel, background), y = over(other, channel, background);
            error += squaredError(x, y);
            similarity += ssim(x, y, reference.width, reference.height);
        }
        // Averaged over all three channels: half the pixels off by 6 in each gives 18, about 35.6
        // dB.
        const double mse = error / (3.0 * double(reference.pixels.size()));
        worst.psnrDb = std::min(worst.psnrDb, decibels(mse / (255.0 * 255.0)));
        worst.ssimDb = std::min(worst.ssimDb, decibels(1.0 - similarity / 3.0));
    }
    return worst;
}

} // namespace picturedistance
