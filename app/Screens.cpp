#include "app/Screens.hpp"

#include <utility>

namespace game {
namespace {

using Factory = std::unique_ptr<eng::Scene> (*)();

// An empty screen, shown until there is a first screen to show.
std::unique_ptr<eng::Scene> makeEmpty()
{
    auto scene = std::make_unique<eng::Scene>("Empty");
    scene->addChild(std::make_unique<eng::Layer>());
    return scene;
}

const std::pair<std::string_view, Factory> kScreens[] = {
    {"Empty", &makeEmpty},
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
    for (const auto& entry : kScreens) names.push_back(entry.first);
    return names;
}

std::unique_ptr<eng::Scene> makeFirstScreen() { return makeEmpty(); }

} // namespace game
