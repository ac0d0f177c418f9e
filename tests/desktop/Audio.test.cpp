// Sound opens after the first frame: what the game asked for before carries over.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SdlAudio.hpp"

namespace {

TEST(DesktopAudio, MusicAskedForBeforeTheDeviceOpensPlaysOnceItIs)
{
    // SDL's silent driver: a device that always opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AssetLibrary assets(VELTRANE_TEST_ASSETS);
    eng::SdlAudio audio(assets, false);
    audio.perform({.op = "music_play", .file = "mysterious_bg_1.mp3", .loop = true});
    audio.perform({.op = "music_volume", .volume = 0.5f});
    audio.perform({.op = "effect_play", .file = "Button.mp3"});
    EXPECT_FALSE(audio.isOpen());
    audio.open();
    ASSERT_TRUE(audio.isOpen()) << SDL_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // The effect was over long before: it is not played late.
    EXPECT_EQ(Mix_Playing(-1), 0);
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
