#include "Blocked.hpp"

#include <cstdio>
#include <map>
#include <sstream>

#include "Visibility.hpp"
#include "app/AppDelegate.hpp"
#include "engine/core/Engine.hpp"
#include "engine/runner/HeadlessRunner.hpp"
#include "engine/scene/Button.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Globals.hpp"
#include "level/CaseRecord.hpp"
#include "level/Phase.hpp"

namespace visibility {

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The HUD's pictures, by node name: the top ribbon, the bottom panel, the hint and
// pause buttons and the more-games button.
constexpr const char* kHud[] = {"Top_panal_sp", "Down_Panal_sp", "Hint_item", "Pause_item", "Moregames_sp"};

// Frames the HUD is taken over: longer than one pulse of the more-games button (a
// 2 s wait, then 0.2 s up to 1.1 times and back), so every size it reaches is stamped.
constexpr long kFrames = 150;

const std::string* pictureOf(const eng::Node& node)
{
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) return &sprite->picture();
    if (const auto* button = dynamic_cast<const eng::ImageButton*>(&node)) return &button->picture();
    return nullptr;
}

} // namespace

std::optional<Image> blockedArea(const std::string& assets, int number)
{
    Image mask{kWidth, kHeight, {}};
    mask.pixels.assign(size_t(kWidth) * size_t(kHeight), Rgba{});
    for (int y = 0; y < kHeight; ++y) {
        // A pixel row counts when its centre does, as the touch's position would;
        // the level takes a find strictly inside the band.
        const double designY = kHeight - (y + 0.5);
        if (designY > level::kPlayAreaBottom && designY < level::kPlayAreaTop) continue;
        for (int x = 0; x < kWidth; ++x) mask.at(x, y) = {0, 0, 0, 255};
    }

    ::resetGlobals(); // the game's globals, as at a launch
    game::AppDelegate app;
    eng::RunnerOptions options;
    options.size = {kWidth, kHeight};
    options.assetDirectory = assets;
    options.scene = level::caseRecord(number).className;
    options.keepProcessOnExit = true;
    std::ostringstream out; // the session's report lines, not needed here
    eng::HeadlessSession session(app, options, out);
    if (!session.start()) {
        std::fprintf(stderr, "veltrane_visibility: cannot start %s\n", options.scene.c_str());
        return std::nullopt;
    }
    std::map<std::string, Image> pictures;
    for (long frame = 0; frame < kFrames; ++frame) {
        const eng::Scene* scene = session.engine().director().runningScene();
        if (!scene) {
            std::fprintf(stderr, "veltrane_visibility: %s ended\n", options.scene.c_str());
            return std::nullopt;
        }
        for (const char* name : kHud) {
            const eng::Node* node = scene->findByName(name);
            const std::string* picture = node ? pictureOf(*node) : nullptr;
            if (!picture) {
                std::fprintf(stderr, "veltrane_visibility: the level has no picture %s\n", name);
                return std::nullopt;
            }
            if (!node->isVisible()) continue;
            auto found = pictures.find(*picture);
            if (found == pictures.end()) {
                std::optional<Image> loaded = loadPng(assets + "/" + *picture);
                if (!loaded) {
                    std::fprintf(stderr, "veltrane_visibility: cannot read %s\n", picture->c_str());
                    return std::nullopt;
                }
                found = pictures.emplace(*picture, std::move(*loaded)).first;
            }
            // The factors are 1 on this view, so the HUD is scaled alike both ways.
            const eng::Rect box = node->worldBox();
            stamp(mask, found->second,
                  {(box.x0 + box.x1) / 2.0, kHeight - (box.y0 + box.y1) / 2.0, box.width() / double(found->second.width)});
        }
        session.frames(1);
    }
    return mask;
}

} // namespace visibility
