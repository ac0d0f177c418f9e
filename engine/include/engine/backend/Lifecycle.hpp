#pragma once
// The moments of a run that every backend goes through in the same way: taking the
// save's lock, starting the game, the back key, the interruptions of play and the
// moves to the background and back. The desktop, the page and the
// headless runner call these rather than writing the sequence out themselves.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/AppConfig.hpp"
#include "engine/store/SaveLock.hpp"

namespace eng {

class Application;
class Director;

// The save's lock, held for the whole run.
class SaveClaim {
public:
    // Takes the lock on the save at `settingsPath` (empty: the default location).
    // False when another copy of the game plays on it: that was said on standard
    // error, and the process should end with kSaveInUseStatus.
    bool take(const AppConfig& app, const std::string& settingsPath);
    // Where the file system cannot lock, the game plays on unlocked; this says so
    // once as a diagnostic. Called once the run's diagnostics go where they belong.
    void reportUnlocked() const;

private:
    std::optional<SaveLock> m_lock;
    std::string m_unlocked;
};

enum class StartResult {
    Started,
    NoView,  // the view (the window) could not be made
    NoScene, // started, but there is no screen class of the name asked for
};

// The start-up: the game launches and its first scene takes the stage at once; then,
// when `scene` names a screen class, that screen replaces it.
StartResult startApplication(Application& app, Director& director, std::string_view scene = {});

// The player asked to go back: the game answers, and the scene change it asks for
// takes effect at once.
void requestBack(Application& app, Director& director);

// The player cannot play for now (Application::didInterruptPlay); a scene change the
// game asks for takes effect at once.
void interruptPlay(Application& app, Director& director);

// The game goes to the background: play is interrupted first (so that what the game
// does about it happens while it still runs), then the game is told. Coming back,
// the game is told and play is interrupted again: whatever went on meanwhile, the
// player finds the game waiting for them.
void enterBackground(Application& app, Director& director);
void enterForeground(Application& app, Director& director);

} // namespace eng
