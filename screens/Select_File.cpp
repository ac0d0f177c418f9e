#include "screens/Select_File.hpp"

#include <optional>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "platform/Bridge.hpp"

namespace screens {
namespace {

// The level scene of a case; null outside 1 to 5 or when its build fails.
std::unique_ptr<eng::Scene> makeLevel(int caseNumber)
{
    const std::optional<game::ScreenId> id = game::levelScreen(caseNumber);
    if (!id) return nullptr;
    std::unique_ptr<eng::Scene> level = game::makeScreen(*id);
    if (!level) eng::diag("screens", "no level scene for case %d; staying on the agency selection", caseNumber);
    return level;
}

} // namespace

bool Select_File::init()
{
    platform::showAdmobInterstitial();

    const game::DesignSpace space = beginBuild();

    // Read only, not written: reached from the case selection, this is still the
    // previous choice; the case tap stores the new one right after this build.
    Select_Level = eng::engine().settings().getInt(keys::Select_Level);
    eng::log("Select_Level :%d", Select_Level);

    Bg_sp = addPicture("Seclect_Bg.png", 512, 384, 0, "Bg_sp");
    Bg_particle = addChild(std::make_unique<eng::ParticleSystem>("Select_bg_plist.plist"));
    Bg_particle->setPosition(space.at(512, 384));
    Bg_particle->setName("Bg_particle");
    Cops_sp = addPicture("Seclect_Cops.png", 255, 290, 1, "Cops_sp");
    Fbi_sp = addPicture("Seclect_Fbi.png", 755, 290, 1, "Fbi_sp");
    return true;
}

bool Select_File::onTouchBegan(const eng::Touch& touch)
{
    if (Cops_sp->boundingBox().contains(touch.location)) choose(*Cops_sp, true);
    if (Fbi_sp->boundingBox().contains(touch.location)) choose(*Fbi_sp, false);
    return true;
}

// Both choices are drawn far larger than a thumb: reported as drawn.
void Select_File::touchTargets(std::vector<eng::TouchTarget>& out) const
{
    for (const eng::Sprite* choice : {Cops_sp, Fbi_sp}) out.push_back({choice->name(), choice->boundingBox(), choice->boundingBox()});
}

// The emitter goes to the finger as it is, in view units.
void Select_File::onTouchMoved(const eng::Touch& touch) { Bg_particle->setPosition(touch.location); }

void Select_File::onBackKey()
{
    eng::engine().director().replaceSceneWithFade(game::makeScreen(game::ScreenId::Level_Screen), 1.0);
}

void Select_File::choose(eng::Sprite& choice, bool fade)
{
    game::startMusic(game::kMenuMusic);
    // Absolute scales on purpose: the choice ends at its natural size, not the factors.
    choice.runAction(eng::sequence(eng::wait(0), eng::scaleTo(0.1, 1.1f), eng::scaleTo(0.1, 1.0f)));

    std::unique_ptr<eng::Scene> level = makeLevel(Select_Level);
    if (!level) return;
    eng::Director& director = eng::engine().director();
    if (fade) {
        director.replaceSceneWithFade(std::move(level), 1.0);
    } else {
        director.replaceScene(std::move(level));
    }
}

} // namespace screens
