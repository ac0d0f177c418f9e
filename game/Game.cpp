/*
 * Gives the screens scaling, sound and storage by asking the running engine at each call, so the
 * engine must exist first.
 */
#include "game/Game.hpp"

#include "engine/core/Engine.hpp"
#include "game/Globals.hpp"

namespace game {

DesignSpace DesignSpace::ofView()
{
    const eng::Size size = eng::engine().director().visibleSize();
    // Each axis has its own factor: a 2048 x 768 view gives 2 and 1, stretching pictures sideways.
    return {size.width / 1024.0f, size.height / 768.0f};
}

void playEffect(std::string_view file)
{
    if (MUSIC != 1) return;
    eng::AudioEngine& audio = eng::engine().audio();
    audio.stopAllEffects();
    audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void startMusic(const char* file)
{
    if (MUSIC != 1) return;
    eng::AudioEngine& audio = eng::engine().audio();
    audio.stopAllEffects();
    audio.stopMusic();
    audio.playMusic(file, true);
}

int storeAndReadBack(const char* key, int value)
{
    eng::SettingsStore& store = eng::engine().settings();
    store.setInt(key, value);
    return store.getInt(key);
}

} // namespace game
