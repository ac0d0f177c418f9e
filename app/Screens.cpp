/*
 * Maps screen class names to the functions that build their scenes, through one constant table.
 * makeScreen walks it for an exact match and calls that row's factory, while screenNames lists the
 * same rows, so a screen added to the table becomes both buildable and listed. The start-up scene
 * bypasses the table and calls its factory directly.
 */
#include "app/Screens.hpp"

#include <utility>

#include "level/Phase.hpp"
#include "screens/Exit_File.hpp"
#include "screens/Level_Complite_Screen.hpp"
#include "screens/Level_Screen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/Select_File.hpp"

namespace game {
namespace {

using Factory = std::unique_ptr<eng::Scene> (*)();

const std::pair<std::string_view, Factory> kScreens[] = {
    {"MainScreen", &screens::MainScreen::createScene},
    {"Exit_File", &screens::Exit_File::createScene},
    {"Level_Screen", &screens::Level_Screen::createScene},
    {"Select_File", &screens::Select_File::createScene},
    {"Level_Complite_Screen", &screens::Level_Complite_Screen::createScene},
    {"Phase_1", &level::Phase_1::createScene},
    {"Phase_2", &level::Phase_2::createScene},
    {"Phase_3", &level::Phase_3::createScene},
    {"Phase_4", &level::Phase_4::createScene},
    {"Phase_5", &level::Phase_5::createScene},
};

} // namespace

std::unique_ptr<eng::Scene> makeScreen(std::string_view className)
{
    for (const auto& [name, factory] : kScreens) {
        if (name == className) return factory();
    }
    return nullptr;
}

std::vector<std::string_view> screenNames()
{
    std::vector<std::string_view> names;
    // The views point at string literals, so they stay valid after the vector is gone.
    for (const auto& entry : kScreens) names.push_back(entry.first);
    return names;
}

std::unique_ptr<eng::Scene> makeFirstScreen() { return screens::MainScreen::createScene(); }

} // namespace game
