/*
 * Puts four sprites on a layer in one call to show and leaves two of them, the clue and the scan
 * line, to animate through actions that need no further calls.
 */
#include "level/EvidenceScan.hpp"

#include <vector>

#include "engine/scene/Action.hpp"

namespace level {
namespace {

// Shared by all four sprites, so the order in which show adds them decides which lies in front.
constexpr int kScanZ = 20;

eng::Sprite* addScanSprite(eng::Node& layer, const char* picture, const char* name, eng::Vec2 at, float sx, float sy)
{
    auto sprite = std::make_unique<eng::Sprite>(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(sx, sy);
    return layer.addChild(std::move(sprite), kScanZ);
}

// Invisible for 1.5 s, then grows to its natural size (absolute scales; no step at 0.8).
eng::ActionPtr clueGrowth()
{
    std::vector<eng::ActionPtr> steps;
    steps.push_back(eng::scaleTo(1.5, 0.0f));
    // Nine steps of 0.1 s follow the 1.5 s wait, so full size comes after 2.4 s.
    for (float scale : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f, 1.0f}) steps.push_back(eng::scaleTo(0.1, scale));
    return eng::sequence(std::move(steps));
}

} // namespace

void EvidenceScan::show(eng::Node& layer, const game::DesignSpace& space, const char* cluePicture)
{
    const float sx = space.sx, sy = space.sy;
    m_backdrop = addScanSprite(layer, "AV_Bg.png", "AV_Bg_sp", space.at(512, 384), sx, sy);
    m_monitor = addScanSprite(layer, "AV_Screen.png", "AV_Screen_sp", space.at(512, 475), sx, sy);
    m_clue = addScanSprite(layer, cluePicture, "Clue_sp", space.at(497, 389), 0, 0);
    m_clue->runAction(clueGrowth());
    m_scanLine = addScanSprite(layer, "Scan_Line.png", "Scan_Line_sp", space.at(510, 480), sx, sy);
    // The line starts at height 480, where each 1.4 s round also ends, so the repeat has no jump.
    m_scanLine->runAction(eng::repeatForever(
        eng::sequence(eng::moveTo(0.7, space.at(510, 300)), eng::moveTo(0.7, space.at(510, 480)))));
}

} // namespace level
