/*
 * Keeps one compile-time table that pairs each screen's id with its factory, and answers lookups
 * by class name from it. installScreens hands the same table to the lookup by id, so both ways of
 * asking reach the same factories. A new screen needs a row here at the position its id has in
 * kAllScreens.
 */
#include "app/Screens.hpp"

#include <cstddef>
#include <iterator>

#include "game/ScreenId.hpp"
#include "level/Phase.hpp"
#include "screens/Exit_File.hpp"
#include "screens/Level_Complite_Screen.hpp"
#include "screens/Level_Screen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/Select_File.hpp"

namespace game {
namespace {

template <class T>
constexpr ScreenEntry entry()
{
    // Each screen class has to offer a compile-time kId and a static createScene that fits the
    // factory field.
    return {T::kId, &T::createScene};
}

// The one table of screens: every id, in the order of ScreenId.
constexpr ScreenEntry kScreens[] = {
    entry<screens::MainScreen>(), entry<screens::Exit_File>(), entry<screens::Level_Screen>(),
    entry<screens::Select_File>(), entry<screens::Level_Complite_Screen>(), entry<level::Phase_1>(),
    entry<level::Phase_2>(), entry<level::Phase_3>(), entry<level::Phase_4>(), entry<level::Phase_5>(),
};

constexpr bool coversEveryId()
{
    // Comparing the sizes first keeps the index below inside both tables.
    if (std::size(kScreens) != std::size(kAllScreens)) return false;
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        if (kScreens[i].id != kAllScreens[i]) return false;
    }
    return true;
}
static_assert(coversEveryId(), "the screen table holds every ScreenId once, in order");

} // namespace

void installScreens() { installScreenTable(kScreens); }

std::unique_ptr<eng::Scene> makeScreen(std::string_view className)
{
    for (const ScreenEntry& e : kScreens) {
        if (screenName(e.id) == className) return e.factory();
    }
    return nullptr;
}

std::vector<std::string_view> screenNames()
{
    std::vector<std::string_view> names;
    for (const ScreenEntry& e : kScreens) names.push_back(screenName(e.id));
    return names;
}

std::unique_ptr<eng::Scene> makeFirstScreen() { return makeScreen(ScreenId::MainScreen); }

} // namespace game
