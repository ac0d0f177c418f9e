// For every case: draws the level with the real game, then prints per hidden object
// how much of it is on the screen, how much the decoration leaves uncovered, how much
// lies where a tap on it counts and the HUD does not hide it, and its contrast against
// the scene around it; writes the screenshot with each object's hit box drawn over it
// (yellow: fair, red: not) and a crop around each object with the parts where taps do
// not count shaded. Exits 1 when an object is not fair.
//   veltrane_visibility --game BIN --assets DIR --out DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Blocked.hpp"
#include "Visibility.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Options.hpp"
#include "level/CaseRecord.hpp"

namespace {

// The bounds; the README says why these.
constexpr double kMinOnScreen = 0.90;
constexpr double kMinUncovered = 0.75;
constexpr double kMinTappable = 0.90;
// Against a darker side of luminance 0.5 the lighter one must reach 0.775, since 0.825 / 0.55 =
// 1.5.
constexpr double kMinContrast = 1.5;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

struct Options {
    std::string game, assets, out;
};

// Empty when the options are complete, else the one line that says what is wrong.
std::string parse(int argc, char** argv, Options& options)
{
    eng::OptionReader reader(std::vector<std::string>(argv + 1, argv + argc));
    while (reader.next()) {
        std::string* target = reader.is("--game") ? &options.game
                              : reader.is("--assets") ? &options.assets
                              : reader.is("--out") ? &options.out
                                                     : nullptr;
        if (!target) {
            reader.refuseUnknown();
        } else if (auto value = reader.text()) {
            *target = *value;
        }
    }
    if (reader.refused()) return reader.error();
    if (options.game.empty() || options.assets.empty() || options.out.empty()) return "--game, --assets and --out are all needed";
    return {};
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The level of a case as the game draws it half a second after its build.
std::optional<visibility::Image> drawLevel(const Options& options, int number)
{
    const std::string stem = options.out + "/case_" + std::to_string(number);
    const std::string shot = stem + "_level.png";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(stem + ".script") << "wait 0.5\nscreenshot " << shot << "\n";
    // A failed run returns before the clean-up below and may leave its settings behind; they must
    // not carry over into this one.
    std::filesystem::remove(stem + ".settings");
    const std::string command = quoted(options.game) + " --headless --script " + quoted(stem + ".script") + " --settings " +
                                quoted(stem + ".settings") + " --assets " + quoted(options.assets) + " --scene " +
                                level::caseRecord(number).className + " > /dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::filesystem::remove(stem + ".script");
    std::filesystem::remove(stem + ".settings");
    return visibility::loadPng(shot);
}

// A square of the screen around an object, twice its size, with the blocked parts
// hatched in magenta (the HUD itself is red in places) and the object's hit box drawn.
visibility::Image crop(const visibility::Image& screen, const visibility::Image& blocked, int cx, int cy, int half)
{
    const int side = 4 * half;
    visibility::Image out{side, side, {}};
    out.pixels.assign(size_t(side) * size_t(side), visibility::Rgba{0, 0, 0, 255});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int sx = cx - 2 * half + x, sy = cy - 2 * half + y;
            if (!screen.contains(sx, sy)) continue;
            visibility::Rgba c = screen.at(sx, sy);
            c.a = 255;
            if (blocked.at(sx, sy).a >= 128 && (sx + sy) % 6 < 2) c = {255, 0, 255, 255};
            out.at(x, y) = c;
        }
    }
    return out;
}

// The corners are inclusive and the two-pixel line grows inwards. Parts beyond the image are
// skipped, so a box may hang over the edge.
void drawBox(visibility::Image& image, int x0, int y0, int x1, int y1, visibility::Rgba colour)
{
    for (int t = 0; t < 2; ++t) {
        for (int x = x0; x <= x1; ++x) {
            for (int y : {y0 + t, y1 - t})
                if (image.contains(x, y)) image.at(x, y) = colour;
        }
        for (int y = y0; y <= y1; ++y) {
            for (int x : {x0 + t, x1 - t})
                if (image.contains(x, y)) image.at(x, y) = colour;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::string error = parse(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "veltrane_visibility: %s (usage: veltrane_visibility --game BIN --assets DIR --out DIR)\n",
                     error.c_str());
        return 2;
    }
    std::filesystem::create_directories(options.out);
    std::printf("case object  on-screen uncovered tappable  object   ring  contrast\n");
    int unfair = 0;
    for (int number = 1; number <= 5; ++number) {
        const level::CaseRecord& record = level::caseRecord(number);
        const std::optional<visibility::Image> blocked = visibility::blockedArea(options.assets, number);
        if (!blocked) return 2;
        std::optional<visibility::Image> screen = drawLevel(options, number);
        const std::optional<visibility::Image> cover = visibility::loadPng(options.assets + "/" + record.decoration);
        if (!screen || screen->width != kScreenWidth || screen->height != kScreenHeight || !cover) {
            std::fprintf(stderr, "veltrane_visibility: cannot draw case %d or read %s\n", number, record.decoration);
            return 2;
        }
        visibility::Image overlay = *screen;
        for (int k = 1; k <= level::kObjects; ++k) {
            const std::string name = eng::formatString(record.objectPattern, k);
            const std::optional<visibility::Image> picture = visibility::loadPng(options.assets + "/" + name);
            if (!picture) {
                std::fprintf(stderr, "veltrane_visibility: cannot read %s\n", name.c_str());
                return 2;
            }
            const eng::Vec2 at = record.objectPositions[size_t(k - 1)];
            const visibility::Placement placement{at.x, kScreenHeight - at.y, record.objectScale};
            const visibility::ObjectReport r = visibility::measure(*picture, placement, *screen, &*cover, &*blocked);
            const bool fair = r.onScreen >= kMinOnScreen && r.uncovered >= kMinUncovered && r.tappable >= kMinTappable &&
                              r.contrast >= kMinContrast;
            if (!fair) ++unfair;
            std::printf("%4d %6d  %8.0f%% %8.0f%% %7.0f%%  %6.3f %6.3f  %7.2f%s\n", number, k, 100 * r.onScreen,
                        100 * r.uncovered, 100 * r.tappable, r.objectLuminance, r.ringLuminance, r.contrast,
                        fair ? "" : "  UNFAIR");
            const double half = picture->width * record.objectScale / 2;
            visibility::Image around = crop(*screen, *blocked, int(placement.centreX), int(placement.centreY), int(half));
            drawBox(around, int(half), int(half), int(3 * half), int(3 * half),
                    fair ? visibility::Rgba{255, 230, 0, 255} : visibility::Rgba{255, 0, 0, 255});
            const std::string cropName =
                options.out + "/case_" + std::to_string(number) + "_object_" + std::to_string(k) + ".png";
            if (!visibility::savePng(around, cropName))
                std::fprintf(stderr, "veltrane_visibility: cannot write %s\n", cropName.c_str());
            drawBox(overlay, int(placement.centreX - half), int(placement.centreY - half), int(placement.centreX + half),
                    int(placement.centreY + half), fair ? visibility::Rgba{255, 230, 0, 255} : visibility::Rgba{255, 0, 0, 255});
        }
        const std::string boxes = options.out + "/case_" + std::to_string(number) + "_boxes.png";
        if (!visibility::savePng(overlay, boxes)) std::fprintf(stderr, "veltrane_visibility: cannot write %s\n", boxes.c_str());
    }
    std::printf("bounds: on-screen >= %.0f%%, uncovered >= %.0f%%, tappable >= %.0f%%, contrast >= %.2f; %d object(s) "
                "below them\n",
                100 * kMinOnScreen, 100 * kMinUncovered, 100 * kMinTappable, kMinContrast, unfair);
    return unfair == 0 ? 0 : 1;
}
