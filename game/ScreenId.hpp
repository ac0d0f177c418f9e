#pragma once
// The game's screens by id: every change of screen names its target here, so a
// misspelt screen does not compile. Each id's class name (what the runner prints and
// `--scene` takes) is written once, in screenName().
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/scene/Node.hpp"

namespace game {

enum class ScreenId {
    MainScreen,
    Exit_File,
    Level_Screen,
    Select_File,
    Level_Complite_Screen,
    Phase_1,
    Phase_2,
    Phase_3,
    Phase_4,
    Phase_5,
};

inline constexpr ScreenId kAllScreens[] = {
    ScreenId::MainScreen, ScreenId::Exit_File, ScreenId::Level_Screen, ScreenId::Select_File,
    ScreenId::Level_Complite_Screen, ScreenId::Phase_1, ScreenId::Phase_2, ScreenId::Phase_3,
    ScreenId::Phase_4, ScreenId::Phase_5,
};

// The class name of a screen; a literal, so its data() ends in a NUL.
constexpr std::string_view screenName(ScreenId id)
{
    switch (id) {
    case ScreenId::MainScreen: return "MainScreen";
    case ScreenId::Exit_File: return "Exit_File";
    case ScreenId::Level_Screen: return "Level_Screen";
    case ScreenId::Select_File: return "Select_File";
    case ScreenId::Level_Complite_Screen: return "Level_Complite_Screen";
    case ScreenId::Phase_1: return "Phase_1";
    case ScreenId::Phase_2: return "Phase_2";
    case ScreenId::Phase_3: return "Phase_3";
    case ScreenId::Phase_4: return "Phase_4";
    case ScreenId::Phase_5: return "Phase_5";
    }
    return "";
}

// The level of case 1 to 5; none for any other number.
constexpr std::optional<ScreenId> levelScreen(int caseNumber)
{
    constexpr ScreenId kLevels[] = {ScreenId::Phase_1, ScreenId::Phase_2, ScreenId::Phase_3, ScreenId::Phase_4,
                                    ScreenId::Phase_5};
    if (caseNumber < 1 || caseNumber > 5) return std::nullopt;
    return kLevels[caseNumber - 1];
}

// What builds one screen's scene; null when its build fails.
using ScreenFactory = std::unique_ptr<eng::Scene> (*)();

struct ScreenEntry {
    ScreenId id;
    ScreenFactory factory;
};

inline constexpr std::size_t kScreenCount = std::size(kAllScreens);

// The composition root (app/) knows every screen class; it hands its table, one entry
// per id in the order of ScreenId, to the game at start-up, before the first screen is
// made. A screen names the others by id and never includes them.
void installScreenTable(const ScreenEntry (&table)[kScreenCount]);

// A new scene of the screen, built at once; null when its build fails.
std::unique_ptr<eng::Scene> makeScreen(ScreenId id);

} // namespace game
