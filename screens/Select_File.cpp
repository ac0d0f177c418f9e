#include "screens/Select_File.hpp"

#include <string>

#include "app/Game.hpp"
#include "app/Screen.hpp"
#include "app/Globals.hpp"
#include "app/Screens.hpp"
#include "engine/Action.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "platform/Bridge.hpp"

namespace screens {
namespace {

constexpr const char* kMenuMusic = "mysterious_bg_1.mp3";
constexpr int kFirstCase = 1;
constexpr int kLastCase = 5;

// The level scene of a case, by its class name "Phase_<case>"; null outside 1 to 5.
std::unique_ptr<eng::Scene> makeLevel(int caseNumber)
{
    if (caseNumber < kFirstCase || caseNumber > kLastCase) return nullptr;
    std::unique_ptr<eng::Scene> level = game::makeScreen("Phase_" + std::to_string(caseNumber));
    if (!level) eng::diag("screens", "no level scene for case %d; staying on the agency selection", caseNumber);
    return level;
}

} // namespace

std::unique_ptr<eng::Scene> Select_File::createScene() { return game::buildScene<Select_File>("Select_File"); }

void Select_File::reportState(eng::JsonWriter& out) const
{
    out.field("Scale_X", Scale_X);
    out.field("Scale_Y", Scale_Y);
}

bool Select_File::init()
{
    platform::showAdmobInterstitial();

    const game::DesignSpace space = game::DesignSpace::ofView();
    Scale_X = space.sx;
    Scale_Y = space.sy;

    game::listenToTouches(*this);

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

eng::Sprite* Select_File::addPicture(const char* picture, float x, float y, int z, const char* name)
{
    eng::Sprite* sprite = addChild(std::make_unique<eng::Sprite>(picture), z);
    sprite->setPosition({x * Scale_X, y * Scale_Y});
    sprite->setScale(Scale_X, Scale_Y);
    sprite->setName(name);
    return sprite;
}

bool Select_File::onTouchBegan(const eng::Touch& touch)
{
    if (Cops_sp->boundingBox().contains(touch.location)) choose(*Cops_sp, true);
    if (Fbi_sp->boundingBox().contains(touch.location)) choose(*Fbi_sp, false);
    return true;
}

// The emitter goes to the finger as it is, in view units.
void Select_File::onTouchMoved(const eng::Touch& touch) { Bg_particle->setPosition(touch.location); }

void Select_File::onTouchEnded(const eng::Touch& touch)
{
    eng::log("Toched Ended...:Point(POSX*%3.0f,POSY*%3.0f)", touch.location.x, touch.location.y);
}

void Select_File::choose(eng::Sprite& choice, bool fade)
{
    if (MUSIC == 1) {
        eng::AudioEngine& audio = eng::engine().audio();
        audio.stopAllEffects();
        audio.stopMusic();
        audio.playMusic(kMenuMusic, true);
    }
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
