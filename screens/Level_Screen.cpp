#include "screens/Level_Screen.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/TouchTargets.hpp"
#include "engine/scene/Action.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"
#include "platform/Bridge.hpp"

namespace screens {
namespace {

constexpr const char* kLevelMusic = "mysterious_level_bg_1.mp3";
constexpr const char* kClick = "Button.mp3";
constexpr int kCases = 5;
constexpr int kMoreGamesArea = 6;
constexpr int kNextArea = 7;

// The open / locked state of a card, read back by the tap tests.
constexpr std::uint8_t kOpen = 255;
constexpr std::uint8_t kLocked = 250;

// A case card and its lock (case 1 has none), in the order they are added.
struct CardDef {
    eng::Sprite* Level_Screen::*card;
    eng::Sprite* Level_Screen::*lock;
    const char* picture;
    const char* lockPicture;
    float x, y;
    const char* name;
    const char* lockName;
};

constexpr CardDef kCards[kCases] = {
    {&Level_Screen::Case_1_sp, nullptr, "Case_1.png", nullptr, 136, 476, "Case_1_sp", nullptr},
    {&Level_Screen::Case_2_sp, &Level_Screen::lock_Case_2_sp, "Case_2.png", "lock_Case_2.png", 135, 161, "Case_2_sp",
     "lock_Case_2_sp"},
    {&Level_Screen::Case_3_sp, &Level_Screen::lock_Case_3_sp, "Case_3.png", "lock_Case_3.png", 260, 318, "Case_3_sp",
     "lock_Case_3_sp"},
    {&Level_Screen::Case_4_sp, &Level_Screen::lock_Case_4_sp, "Case_4.png", "lock_Case_4.png", 508, 478, "Case_4_sp",
     "lock_Case_4_sp"},
    {&Level_Screen::Case_5_sp, &Level_Screen::lock_Case_5_sp, "Case_5.png", "lock_Case_5.png", 512, 161, "Case_5_sp",
     "lock_Case_5_sp"},
};

// Hit areas 1 to 7 are this many times the factors, in x and in y...
constexpr float kHitAreaScale = 3;
// ...except that of case 3, deliberately an absolute scale whatever the screen size.
constexpr int kAbsoluteArea = 3;
constexpr float kAbsoluteAreaScale = 9;
// The cards in the order a touch tries them: the absolute area last.
constexpr int kCaseTestOrder[kCases] = {1, 2, 4, 5, kAbsoluteArea};

// Where hit areas 1 to 7 sit: on their card, or at a design point of their own (the
// areas of cases 1 and 2 are off their cards on purpose).
struct AreaDef {
    bool onCard;
    float x, y;
};
constexpr AreaDef kAreas[8] = {
    {false, 0, 0}, {false, 89, 541}, {false, 87, 97}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {false, 932, 550},
    {false, 939, 84},
};

} // namespace

bool Level_Screen::init()
{
    const game::DesignSpace space = beginBuild();
    game::startMusic(kLevelMusic);

    Bg_sp = addPicture("level_screen_Bg.png", 512, 384, 0, "Bg_sp");
    Bg_particle = addChild(std::make_unique<eng::ParticleSystem>("level_bg_plist.plist"));
    Bg_particle->setPosition(space.at(512, 384));
    Bg_particle->setName("Bg_particle");

    Coming_Soon_sp = addPicture("Coming_Soon.png", 759, 318, 0, "Coming_Soon_sp");
    Coming_Soon_sp->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(0.5, 0.95f * Scale_X, 0.95f * Scale_Y),
                                                               eng::scaleTo(0.5, 1.01f * Scale_X, 1.01f * Scale_Y))));
    addCards();
    More_Game_btn_sp = addPicture("More_Game_btn.png", 885, 478, 0, "More_Game_btn_sp");
    Next_btn_sp = addPicture("Next_btn.png", 885, 162, 0, "Next_btn_sp");
    addHitAreas();
    unlockCases();
    return true;
}

// Every card starts locked but case 1; unlockCases() opens the others.
void Level_Screen::addCards()
{
    for (const CardDef& def : kCards) {
        eng::Sprite* sprite = addPicture(def.picture, def.x, def.y, 0, def.name);
        sprite->setOpacity(def.lock ? kLocked : kOpen);
        this->*def.card = sprite;
        if (def.lock) this->*def.lock = addPicture(def.lockPicture, def.x, def.y, 1, def.lockName);
    }
}

// Copies of a small picture, stretched and hidden behind the background; only their
// boxes matter.
void Level_Screen::addHitAreas()
{
    for (int i = 1; i <= kNextArea; ++i) {
        const size_t at = static_cast<size_t>(i);
        eng::Sprite* area = addChild(std::make_unique<eng::Sprite>("CloseNormal.png"), -1);
        area->setScale(kHitAreaScale * Scale_X, kHitAreaScale * Scale_Y);
        if (i == kAbsoluteArea) area->setScale(kAbsoluteAreaScale);
        const AreaDef& def = kAreas[at];
        area->setPosition(def.onCard ? card(i)->position() : eng::Vec2{def.x * Scale_X, def.y * Scale_Y});
        area->setName("Touch_area_sp." + std::to_string(i));
        Touch_area_sp[at] = area;
    }
}

// Get_Level_No k opens cases 2 to k; any value outside 2 to 5 opens none of them.
void Level_Screen::unlockCases()
{
    if (Get_Level_No < 2 || Get_Level_No > kCases) return;
    for (int k = 2; k <= Get_Level_No; ++k) {
        const CardDef& def = kCards[k - 1];
        (this->*def.lock)->setVisible(false);
        (this->*def.card)->setOpacity(kOpen);
    }
}

eng::Sprite* Level_Screen::card(int k) const { return this->*kCards[k - 1].card; }

int Level_Screen::highestOpenCase() const
{
    for (int k = kCases; k > 1; --k) {
        if (card(k)->opacity() == kOpen) return k;
    }
    return 1;
}

// The boxes of hit areas 1 to 7 (index 0 unused), as drawn or with the thumb-sized
// margins of the touch rule.
std::array<eng::Rect, 8> Level_Screen::areaBoxes(bool withMargins) const
{
    std::vector<eng::Rect> drawn;
    for (int i = 1; i <= kNextArea; ++i) drawn.push_back(Touch_area_sp[static_cast<size_t>(i)]->boundingBox());
    if (withMargins) drawn = eng::touchBoxes(drawn, eng::engine().touches().minimumTarget());
    std::array<eng::Rect, 8> out{};
    for (size_t i = 1; i < out.size(); ++i) out[i] = drawn[i - 1];
    return out;
}

bool Level_Screen::onTouchBegan(const eng::Touch& touch)
{
    // A touch inside any drawn area is decided by the drawn areas alone; only a touch
    // that missed them all tries the margins, which never overlap one another.
    std::array<eng::Rect, 8> areas = areaBoxes(false);
    bool inside = false;
    for (size_t i = 1; i < areas.size(); ++i) inside = inside || areas[i].contains(touch.location);
    if (!inside) areas = areaBoxes(true);
    auto hit = [&](int area) { return areas[static_cast<size_t>(area)].contains(touch.location); };
    // One touch opens at most one case. Case 3's area keeps its absolute size, so on
    // small screens it grows over its neighbours: it is tried after the other cards,
    // whose areas follow the factors and never overlap each other.
    for (const int k : kCaseTestOrder) {
        if (hit(k) && (k == 1 || card(k)->opacity() == kOpen)) {
            caseTap(k, *card(k));
            break;
        }
    }
    if (hit(kMoreGamesArea)) moreGamesTap();
    if (hit(kNextArea)) nextButtonTap();
    return true;
}

void Level_Screen::touchTargets(std::vector<eng::TouchTarget>& out) const
{
    const std::array<eng::Rect, 8> drawn = areaBoxes(false);
    const std::array<eng::Rect, 8> touch = areaBoxes(true);
    for (size_t i = 1; i < drawn.size(); ++i) out.push_back({Touch_area_sp[i]->name(), drawn[i], touch[i]});
}

// The agency screen is built before the choice is stored, so its build logs the
// previous choice; it reads the new one from Select_Level when tapped.
void Level_Screen::caseTap(int k, eng::Sprite& pressed)
{
    Next_btn_call();
    press(pressed);
    Select_Level = game::storeAndReadBack(keys::Select_Level, k);
    eng::log("Select_Level :%d", Select_Level);
    game::playEffect(kClick);
}

// The next button leads on with the highest open case, as a tap on that card would,
// but pulses itself.
void Level_Screen::nextButtonTap() { caseTap(highestOpenCase(), *Next_btn_sp); }

void Level_Screen::moreGamesTap()
{
    More_Btn_call();
    press(*More_Game_btn_sp);
    game::playEffect(kClick);
}

void Level_Screen::press(eng::Sprite& sprite)
{
    sprite.runAction(eng::sequence(eng::wait(0), eng::scaleTo(0.1, 1.1f * Scale_X, 1.1f * Scale_Y),
                                   eng::scaleTo(0.1, Scale_X, Scale_Y)));
}

void Level_Screen::Next_btn_call()
{
    eng::engine().director().replaceSceneWithFade(game::makeScreen(game::ScreenId::Select_File), 1.0);
    eng::log("Next_btn_call....");
}

void Level_Screen::onBackKey()
{
    eng::engine().director().replaceScene(game::makeScreen(game::ScreenId::MainScreen));
}

void Level_Screen::More_Btn_call()
{
    eng::log("More_Btn_call....");
    platform::showChartboostInterstitial();
}

} // namespace screens
