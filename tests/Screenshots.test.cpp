// What a player sees: the real binary draws screens into PNGs with the desktop's
// drawing code, and each is compared with a kept golden picture, with a tolerance
// for small differences in rasterisation. VELTRANE_UPDATE_GOLDENS=1 writes new goldens.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameHarness.hpp"

namespace {

struct Shot {
    const char* name;  // tests/golden/<name>.png
    const char* scene; // --scene, or "" for the start-up's own first screen
    const char* script;
};

// Case 1's objects at their catalogue centres, in the order in which they open.
constexpr const char* kSolveCase1 =
    "tap 374 250\nwait 0.3\ntap 206 598\nwait 0.3\ntap 223 394\nwait 0.3\ntap 21 554\nwait 0.3\n"
    "tap 575 439\nwait 0.3\ntap 65 250\nwait 0.3\ntap 558 143\nwait 0.3\ntap 627 610\nwait 0.3\n"
    "tap 162 556\nwait 0.3\ntap 892 298\n";

const Shot kShots[] = {
    {"main_screen", "", "wait 16\nscreenshot OUT\n"},
    {"level_case_1", "Phase_1", "wait 0.5\nscreenshot OUT\n"},
    {"level_case_2", "Phase_2", "wait 0.5\nscreenshot OUT\n"},
    {"level_case_3", "Phase_3", "wait 0.5\nscreenshot OUT\n"},
    {"level_case_4", "Phase_4", "wait 0.5\nscreenshot OUT\n"},
    {"level_case_5", "Phase_5", "wait 0.5\nscreenshot OUT\n"},
    {"pause_popup", "Phase_1", "wait 0.5\ntap 374 250\nwait 0.5\ntap 948 54\nscreenshot OUT\n"},
    {"evidence_scan", "Phase_1", "wait 0.5\n%SOLVE%wait 4.5\nscreenshot OUT\n"},
    // Through the menus, so that the case solved screen knows its case.
    {"case_solved", "", "wait 0.5\ntap 509 362\nwait 0.5\ntap 89 541\nwait 1.5\ntap 755 290\nwait 0.5\n%SOLVE%wait 9.5\nscreenshot OUT\n"},
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Draws one shot with the real binary; returns the PNG's path, or "" on failure.
std::string draw(const Shot& shot, const test::TempDir& dir)
{
    const std::string out = dir.file(std::string(shot.name) + ".png");
    const std::string scriptPath = dir.file(std::string(shot.name) + ".txt");
    std::ofstream(scriptPath) << replaceAll(replaceAll(shot.script, "%SOLVE%", kSolveCase1), "OUT", out);
    std::string command = std::string("'") + VELTRANE_BINARY + "' --headless --script '" + scriptPath +
                          "' --settings '" + dir.file(std::string(shot.name) + "-settings.txt") + "' --assets '" +
                          VELTRANE_TEST_ASSETS + "'";
    if (*shot.scene) command += std::string(" --scene ") + shot.scene;
    command += " > /dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return std::filesystem::exists(out) ? out : "";
}

struct Difference {
    double meanError = 0;     // mean absolute difference per channel, 0..255
    double changedShare = 0;  // share of pixels with a channel off by more than 24
    bool sameSize = false;
};

Difference compare(const std::string& a, const std::string& b)
{
    Difference d;
    SDL_Surface* rawA = IMG_Load(a.c_str());
    SDL_Surface* rawB = IMG_Load(b.c_str());
    SDL_Surface* sa = rawA ? SDL_ConvertSurfaceFormat(rawA, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Surface* sb = rawB ? SDL_ConvertSurfaceFormat(rawB, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (sa && sb && sa->w == sb->w && sa->h == sb->h) {
        d.sameSize = true;
        double total = 0;
        long changed = 0;
        for (int y = 0; y < sa->h; ++y) {
            const auto* pa = static_cast<const std::uint8_t*>(sa->pixels) + y * sa->pitch;
            const auto* pb = static_cast<const std::uint8_t*>(sb->pixels) + y * sb->pitch;
            for (int x = 0; x < sa->w * 4; x += 4) {
                int worst = 0;
                for (int c = 0; c < 4; ++c) {
                    const int diff = std::abs(int(pa[x + c]) - int(pb[x + c]));
                    total += diff;
                    worst = std::max(worst, diff);
                }
                if (worst > 24) ++changed;
            }
        }
        const double pixels = static_cast<double>(sa->w) * sa->h;
        d.meanError = total / (pixels * 4);
        d.changedShare = changed / pixels;
    }
    for (SDL_Surface* s : {rawA, rawB, sa, sb}) {
        if (s) SDL_FreeSurface(s);
    }
    return d;
}

class Screenshot : public testing::TestWithParam<Shot> {};

TEST_P(Screenshot, LooksLikeItsGolden)
{
    const Shot& shot = GetParam();
    test::TempDir dir;
    const std::string drawn = draw(shot, dir);
    ASSERT_FALSE(drawn.empty()) << "the runner drew no screenshot for " << shot.name;
    const std::string golden = std::string(VELTRANE_SOURCE_DIR) + "/tests/golden/" + shot.name + ".png";
    const char* update = std::getenv("VELTRANE_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::filesystem::copy_file(drawn, golden, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << golden;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; run with VELTRANE_UPDATE_GOLDENS=1";
    const Difference d = compare(drawn, golden);
    ASSERT_TRUE(d.sameSize);
    EXPECT_LT(d.meanError, 1.5) << shot.name;
    EXPECT_LT(d.changedShare, 0.01) << shot.name;
}

INSTANTIATE_TEST_SUITE_P(Golden, Screenshot, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

} // namespace
