#pragma once
// The application object: start-up, and the moves to the background and back.
#include "engine/core/Application.hpp"

namespace game {

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    eng::AppConfig config() const override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didRequestBack() override;
    void didInterruptPlay() override;
    std::unique_ptr<eng::Scene> makeScene(std::string_view className) override;
    bool hasScene(std::string_view className) const override;
    void reportGlobals(eng::JsonWriter& out) const override;
};

} // namespace game
