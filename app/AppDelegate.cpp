/*
 * Starts the game for the host that holds the application object and answers the host's later
 * calls. The constructor puts the screen table in place; didFinishLaunching then prepares the
 * view, builds the first scene, copies the level and hint values between the globals and the
 * settings store, and hands the scene to the director. Calls about the back key, interruptions and
 * scenes by name pass straight on to the back-key and screen-table functions.
 */
#include "app/AppDelegate.hpp"

#include "app/BackKey.hpp"
#include "app/Screens.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "game/Game.hpp"
#include "game/Globals.hpp"

namespace game {

// makeFirstScreen looks its screen up by id, so the table has to be installed before
// didFinishLaunching runs.
AppDelegate::AppDelegate() { installScreens(); }

eng::AppConfig AppDelegate::config() const
{
    return {.name = "Veltrane",
            .shortName = "veltrane",
            .unsavedNotice = "Your progress can't be saved right now. Play on: it is kept until you close the game.",
            .noticeFont = "COASBL_.TTF"};
}

bool AppDelegate::didFinishLaunching()
{
    eng::Engine& engine = eng::engine();
    eng::Director& director = engine.director();
    eng::SettingsStore& store = engine.settings();

    director.setGlContextAttributes({.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8});
    // A view that exists already is kept. The attributes are set above this because a GL context
    // takes them when it is created.
    if (!director.hasView()) director.createView("My Game");
    director.setShowFrameStatistics(false);
    director.setFrameInterval(1.0 / 60);
    engine.touches().setMinimumTarget(kMinimumTarget);

    // The first screen is built before progress is restored; its build reads only MUSIC.
    std::unique_ptr<eng::Scene> first = makeFirstScreen();

    // On the first run the global's starting level is written, so that the read below finds a
    // value. Later runs skip the write, and the read replaces the global with the saved level.
    if (!store.getBool(keys::isRunMoreThanOnce)) {
        store.setBool(keys::isRunMoreThanOnce, true);
        store.setInt(keys::GET_LEVEL_NO, Get_Level_No);
    }
    Get_Level_No = store.getInt(keys::GET_LEVEL_NO);
    eng::log("GET_LEVEL_NO===%d", Get_Level_No);

    store.setInt(keys::get_Hints, HINTS);
    HINTS = store.getInt(keys::get_Hints);
    eng::log("HINTSssss :%d", HINTS);

    store.setInt(keys::Select_Level, Select_Level);
    Select_Level = store.getInt(keys::Select_Level);
    eng::log("Select_Level :%d", Select_Level);

    director.runWithScene(std::move(first));
    return true;
}

void AppDelegate::didEnterBackground()
{
    eng::engine().director().stopFrameLoop();
    eng::engine().audio().pauseMusic();
}

void AppDelegate::willEnterForeground()
{
    eng::engine().director().startFrameLoop();
    eng::engine().audio().resumeMusic();
}

void AppDelegate::didRequestBack() { goBack(); }

void AppDelegate::didInterruptPlay() { interruptPlay(); }

std::unique_ptr<eng::Scene> AppDelegate::makeScene(std::string_view className) { return makeScreen(className); }

bool AppDelegate::hasScene(std::string_view className) const
{
    // The match is exact and case-sensitive, and no scene is built to answer.
    for (std::string_view name : screenNames()) {
        if (name == className) return true;
    }
    return false;
}

void AppDelegate::reportGlobals(eng::JsonWriter& out) const
{
    out.field("Get_Level_No", Get_Level_No);
    out.field("HINTS", HINTS);
    out.field("MUSIC", MUSIC);
    out.field("Select_Level", Select_Level);
    out.field("Is_Level_Score", Is_Level_Score);
}

} // namespace game
