// The evidence scan after the tenth find, and the case completion.
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "game/ScreenId.hpp"
#include "level/Phase.hpp"
#include "platform/Bridge.hpp"

namespace level {
namespace {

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
    for (float scale : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f, 1.0f}) steps.push_back(eng::scaleTo(0.1, scale));
    return eng::sequence(std::move(steps));
}

} // namespace

void Phase::Evidance_Find_call(float /*dt*/)
{
    platform::showChartboostVideo();
    eng::log("Evidance_Find_call....");
    eng::engine().touches().removeAllListeners();
    resetZoom();

    const game::DesignSpace space{Scale_X, Scale_Y};
    // Added in this order at one z, so each is drawn over the one before.
    AV_Bg_sp = addScanSprite(*this, "AV_Bg.png", "AV_Bg_sp", space.at(512, 384), Scale_X, Scale_Y);
    AV_Screen_sp = addScanSprite(*this, "AV_Screen.png", "AV_Screen_sp", space.at(512, 475), Scale_X, Scale_Y);
    Clue_sp = addScanSprite(*this, m_case.cluePicture, "Clue_sp", space.at(497, 389), 0, 0);
    Clue_sp->runAction(clueGrowth());
    Scan_Line_sp = addScanSprite(*this, "Scan_Line.png", "Scan_Line_sp", space.at(510, 480), Scale_X, Scale_Y);
    Scan_Line_sp->runAction(eng::repeatForever(
        eng::sequence(eng::moveTo(0.7, space.at(510, 300)), eng::moveTo(0.7, space.at(510, 480)))));

    scheduleOnce("level_Complite", 5.0, [this](float elapsed) { level_Complite(elapsed); });
}

void Phase::level_Complite(float /*dt*/)
{
    eng::log("level_Complite....");
    // The next case is stored whatever was unlocked before; the last case stores nothing.
    if (m_case.unlocksCase > 0) {
        Get_Level_No = game::storeAndReadBack(keys::GET_LEVEL_NO, m_case.unlocksCase);
        eng::log("GET_LEVEL_NO===%d", Get_Level_No);
    }
    eng::engine().director().replaceScene(game::makeScreen(game::ScreenId::Level_Complite_Screen));
    game::playEffect("play_btn.mp3");
}

} // namespace level
