/*
 * Builds the title screen from tables and turns touches on it into actions. The build creates the
 * buttons before the hit areas and the sound state, because those two steps read sprites the
 * buttons step stored. One row of the hit-test table ties an area to its button, its action and
 * its click, and the same rows place the areas, test a touch and report the targets. The global
 * MUSIC drives both volumes and the sound button's picture, at the build and again on each toggle.
 * Play and exit leave by replacing the running scene.
 */
#include "screens/MainScreen.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "platform/Bridge.hpp"

namespace screens {
namespace {

constexpr const char* kSoundOnPicture = "Sound_btn.png";
constexpr const char* kSoundOffPicture = "Mute_btn.png";

// A decoration or button: it turns once about its vertical axis after a wait.
struct Flipper {
    eng::Sprite* MainScreen::*member;
    const char* picture;
    float x, y;
    int z;
    // Seconds from the build to the start of the turn, so the rows play one after another: the
    // first turns at 2 s, the last at 15 s.
    double flipAfter;
    const char* name;
};

constexpr Flipper kFlippers[] = {
    {&MainScreen::Empty_1_sp, "Empty 1.png", 340, 516, 0, 2, "Empty_1_sp"},
    {&MainScreen::Empty_2_sp, "Empty 2.png", 664, 530, 0, 4, "Empty_2_sp"},
    {&MainScreen::Share_btn_sp, "Share_btn.png", 182, 350, 10, 6, "Share_btn_sp"},
    {&MainScreen::Play_btn_sp, "Play_btn.png", 509, 362, 12, 8, "Play_btn_sp"},
    {&MainScreen::Exit_btn_sp, "Exit.png", 350, 194, 10, 9, "Exit_btn_sp"},
    {&MainScreen::Sound_btn_sp, "Sound_btn.png", 680, 205, 10, 12, "Sound_btn_sp"},
    {&MainScreen::More_btn_sp, "More_Games.png", 837, 374, 10, 15, "More_btn_sp"},
};

// A title picture dropped from above the top edge, with back-in-out easing.
struct Title {
    eng::Sprite* MainScreen::*member;
    const char* picture;
    float x, targetY;
    // The drop ends at wait + seconds: 2.5 s for the first title, 1.7 s for the second and 1.2 s
    // for the third.
    double wait, seconds;
    const char* name;
};

constexpr float kTitleStartY = 900;
constexpr Title kTitles[] = {
    {&MainScreen::MS_Text_1_sp, "MS_Text_1.png", 480, 618, 1.0, 1.5, "MS_Text_1_sp"},
    {&MainScreen::MS_Text_2_sp, "MS_Text_2.png", 638, 480, 0.7, 1.0, "MS_Text_2_sp"},
    {&MainScreen::MS_Text_3_sp, "MS_Text_3.png", 296, 480, 0.5, 0.7, "MS_Text_3_sp"},
};

// The hit tests, in the order they run; every one that contains the touch runs.
struct HitTest {
    // Must be unique and stay within 1 to 5: it indexes an array of six whose slot 0 is unused.
    int area; // index into Touch_area_sp
    eng::Sprite* MainScreen::*button;
    void (MainScreen::*action)();
    const char* click;
};

constexpr HitTest kHitTests[] = {
    {1, &MainScreen::Share_btn_sp, &MainScreen::Share_btn_call, "Button.mp3"},
    {2, &MainScreen::Play_btn_sp, &MainScreen::Play_btn_call, "play_btn.mp3"},
    {3, &MainScreen::Exit_btn_sp, &MainScreen::Exit_btn_call, "Button.mp3"},
    {4, &MainScreen::Sound_btn_sp, &MainScreen::Sound_btn_call, "Button.mp3"},
    {5, &MainScreen::More_btn_sp, &MainScreen::openMoreGames, "Button.mp3"},
};

// Hit-area pictures are this many times the factors, in x and in y.
constexpr float kHitAreaScale = 5;

} // namespace

bool MainScreen::init()
{
    platform::showAdmobBanner(platform::kBannerPosition);
    platform::showAdmobInterstitial();

    const game::DesignSpace space = beginBuild();
    game::startMusic(game::kMenuMusic);

    Bg_sp = addPicture("main_screen_Bg.png", 512, 384, 0, "Bg_sp");
    Bg_particle = addChild(std::make_unique<eng::ParticleSystem>("main_Screen_plist.plist"));
    Bg_particle->setPosition(space.at(497, -50));
    Bg_particle->setName("Bg_particle");

    addButtonsAndDecorations();
    addTitles();
    addHitAreas();
    // Needs Sound_btn_sp, so it cannot move above addButtonsAndDecorations. It also replaces the
    // picture from the table when MUSIC is not 1.
    showSoundState();

    // 2.5 s is when the slowest title lands (1.0 s wait + 1.5 s drop), so the text effects appear
    // over titles already in place.
    scheduleOnce("show_particals", 2.5, [this](float dt) { show_particals(dt); });
    return true;
}

void MainScreen::addButtonsAndDecorations()
{
    for (const Flipper& f : kFlippers) {
        eng::Sprite* sprite = addPicture(f.picture, f.x, f.y, f.z, f.name);
        this->*f.member = sprite;
        sprite->runAction(eng::sequence(eng::wait(f.flipAfter),
                                        eng::orbitFlip({.seconds = 1.0,
                                                        .radius = 2,
                                                        .radiusChange = 0,
                                                        .startZ = 0,
                                                        .changeZ = 360,
                                                        .startX = 360,
                                                        .changeX = 1})));
    }
}

void MainScreen::addTitles()
{
    for (const Title& t : kTitles) {
        eng::Sprite* sprite = addPicture(t.picture, t.x, kTitleStartY, 12, t.name);
        this->*t.member = sprite;
        // addPicture takes design units, but the move takes a final position, so the factors are
        // applied here. The x matches the start, which makes the drop vertical.
        const eng::Vec2 target{t.x * Scale_X, t.targetY * Scale_Y};
        sprite->runAction(eng::sequence(eng::wait(t.wait),
                                        eng::easedBackInOut(eng::moveToTimed(t.seconds, target))));
    }
}

// Copies of a small picture, stretched and hidden behind the background; only their
// boxes matter.
void MainScreen::addHitAreas()
{
    for (const HitTest& test : kHitTests) {
        eng::Sprite* area = addChild(std::make_unique<eng::Sprite>("CloseNormal.png"), -1);
        area->setScale(kHitAreaScale * Scale_X, kHitAreaScale * Scale_Y);
        // The position is taken once, from a button that must already exist. As the area is a
        // separate sprite, its box keeps its size while the button shrinks and turns.
        area->setPosition((this->*test.button)->position());
        area->setName("Touch_area_sp." + std::to_string(test.area));
        Touch_area_sp[static_cast<size_t>(test.area)] = area;
    }
}

void MainScreen::showSoundState()
{
    eng::AudioEngine& audio = eng::engine().audio();
    // Only 1 counts as on; any other value of MUSIC silences both channels and shows the mute
    // picture.
    const float volume = MUSIC == 1 ? 1.0f : 0.0f;
    audio.setEffectsVolume(volume);
    audio.setMusicVolume(volume);
    Sound_btn_sp->setPicture(MUSIC == 1 ? kSoundOnPicture : kSoundOffPicture);
}

void MainScreen::show_particals(float /*dt*/)
{
    struct Effect {
        eng::ParticleSystem* MainScreen::*member;
        const char* file;
        float x, y;
        const char* name;
    };
    constexpr Effect kEffects[] = {
        {&MainScreen::Text_particle_1, "text_1_pilist.plist", 475, 625, "Text_particle_1"},
        {&MainScreen::Text_particle_2, "text_2_pilist.plist", 300, 485, "Text_particle_2"},
        {&MainScreen::Text_particle_3, "text_3_pilist.plist", 630, 471, "Text_particle_3"},
    };
    for (const Effect& e : kEffects) {
        eng::ParticleSystem* effect = addChild(std::make_unique<eng::ParticleSystem>(e.file), 12);
        // These nodes do not go through addPicture, so their design positions are multiplied by
        // the factors by hand: x 475 becomes 475 * Scale_X.
        effect->setPosition({e.x * Scale_X, e.y * Scale_Y});
        effect->setName(e.name);
        this->*e.member = effect;
    }
}

bool MainScreen::onTouchBegan(const eng::Touch& touch)
{
    // Deliberately no early exit: a touch in several hit areas runs each of them.
    for (const HitTest& test : kHitTests) {
        if (!Touch_area_sp[static_cast<size_t>(test.area)]->boundingBox().contains(touch.location)) continue;
        (this->*test.action)();
        // Runs even when the action has just asked for another scene, so this screen and its
        // button must outlive the action call.
        press(*(this->*test.button));
        // Judged after the action, so turning the sound on clicks and turning it off does not.
        game::playEffect(test.click);
    }
    return true;
}

// Every area is already larger than a thumb and apart from the others: reported as drawn.
void MainScreen::touchTargets(std::vector<eng::TouchTarget>& out) const
{
    for (const HitTest& test : kHitTests) {
        const eng::Sprite* area = Touch_area_sp[static_cast<size_t>(test.area)];
        out.push_back({area->name(), area->boundingBox(), area->boundingBox()});
    }
}

// Index 3 is the exit row of kHitTests; renumbering that row means changing this one too. Going
// through a tap gives the back key the same action, pulse and click as the button.
void MainScreen::onBackKey() { tapCentreOf(Touch_area_sp[3]); }

void MainScreen::press(eng::Sprite& button)
{
    // Scales are relative to the factors, so the final 1.0 restores the size the button has on
    // this screen. The steps last 0.1 + 3 * 0.2 + 0.1 = 0.8 s in all, starting with a drop to a
    // tenth.
    auto to = [this](double seconds, float scale) { return eng::scaleTo(seconds, scale * Scale_X, scale * Scale_Y); };
    button.runAction(eng::sequence(eng::wait(0), to(0.1, 0.1f), to(0.2, 0.3f), to(0.2, 0.6f), to(0.2, 0.9f),
                                   to(0.1, 1.0f)));
}

void MainScreen::Share_btn_call()
{
    eng::log("Share_btn_call....");
    platform::shareOnFacebook("Veltrane", platform::storeLink(), "", "", "");
}

void MainScreen::Play_btn_call()
{
    eng::log("Play_btn_call....");
    eng::engine().director().replaceScene(game::makeScreen(game::ScreenId::Level_Screen));
}

void MainScreen::Exit_btn_call()
{
    eng::log("Exit_btn_call....");
    eng::engine().director().replaceScene(game::makeScreen(game::ScreenId::Exit_File));
}

void MainScreen::Sound_btn_call()
{
    eng::log("Sound_btn_call....");
    // Volumes only: the music is neither started nor stopped, and MUSIC is not stored.
    MUSIC = MUSIC == 1 ? 0 : 1;
    // Applies the new value at once, before onTouchBegan plays the click, which is why the click
    // follows the new state.
    showSoundState();
}

void MainScreen::openMoreGames()
{
    platform::showChartboostInterstitial();
    More_btn_call();
}

// Only logs. The advertisement is requested in openMoreGames, so calling this directly shows none.
void MainScreen::More_btn_call() { eng::log("More_btn_call...."); }

} // namespace screens
