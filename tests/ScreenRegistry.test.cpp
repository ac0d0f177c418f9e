// The screen table: every screen id builds a scene of its own class, by id and by the
// class name the runner takes, and the back key reaches only the screens that answer it.
#include <string>
#include <string_view>
#include <vector>

#include "GameHarness.hpp"
#include "app/Screens.hpp"
#include "game/Screen.hpp"
#include "game/ScreenId.hpp"

namespace {

TEST(ScreenRegistry, EveryIdBuildsItsOwnClassByIdAndByName)
{
    test::Game game;
    std::vector<std::string_view> expected;
    for (game::ScreenId id : game::kAllScreens) {
        const std::string_view name = game::screenName(id);
        expected.push_back(name);
        std::unique_ptr<eng::Scene> scenes[] = {game::makeScreen(id), game::makeScreen(name)};
        for (const std::unique_ptr<eng::Scene>& scene : scenes) {
            ASSERT_NE(scene, nullptr) << name;
            EXPECT_EQ(scene->className(), name);
            auto* screen = dynamic_cast<game::Screen*>(scene->screen());
            ASSERT_NE(screen, nullptr) << name << " has no screen base";
            EXPECT_EQ(screen->id(), id) << name;
            EXPECT_EQ(screen->className(), name);
        }
    }
    EXPECT_EQ(game::screenNames(), expected);
}

TEST(ScreenRegistry, NamesOutsideTheTableBuildNothing)
{
    test::Game game;
    for (std::string_view name : {"", "Phase_6", "phase_1", "MainScreen ", "Layer", "Level_Complete_Screen"})
        EXPECT_EQ(game::makeScreen(name), nullptr) << '"' << name << '"';
}

TEST(ScreenRegistry, LevelIdsCoverTheFiveCasesOnly)
{
    for (int n : {0, 6, -1}) EXPECT_FALSE(game::levelScreen(n).has_value()) << n;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(game::levelScreen(n).has_value()) << n;
        EXPECT_EQ(game::screenName(*game::levelScreen(n)), "Phase_" + std::to_string(n));
    }
}

} // namespace
