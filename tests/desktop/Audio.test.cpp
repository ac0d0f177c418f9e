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
    audio.perform({.op = eng::AudioOp::MusicPlay, .file = "mysterious_bg_1.mp3", .loop = true});
    audio.perform({.op = eng::AudioOp::MusicVolume, .volume = 0.5f});
    audio.perform({.op = eng::AudioOp::EffectPlay, .file = "Button.mp3"});
    EXPECT_FALSE(audio.isOpen());
    audio.open();
    ASSERT_TRUE(audio.isOpen()) << SDL_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // The effect was over long before: it is not played late.
    EXPECT_EQ(Mix_Playing(-1), 0);
    unsetenv("SDL_AUDIODRIVER");
}

// A change of music fades the old one out without holding the caller: the new one
// waits for the fade, then fades in from the loop's update. A stop in between wins.
TEST(DesktopAudio, ChangeOfMusicWaitsForTheFadeOutWithoutHoldingTheGame)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AssetLibrary assets(VELTRANE_TEST_ASSETS);
    eng::SdlAudio audio(assets);
    ASSERT_TRUE(audio.isOpen()) << SDL_GetError();
    audio.perform({.op = eng::AudioOp::MusicPlay, .file = "mysterious_bg_1.mp3", .loop = true});
    SDL_Delay(60); // past the fade-in

    audio.perform({.op = eng::AudioOp::MusicPlay, .file = "mysterious_level_bg_1.mp3", .loop = true});
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT) << "the old music was not still fading when the call returned";
    EXPECT_TRUE(audio.isMusicWaiting());
    for (int i = 0; i < 200 && audio.isMusicWaiting(); ++i) {
        SDL_Delay(5);
        audio.update();
    }
    EXPECT_FALSE(audio.isMusicWaiting());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);

    SDL_Delay(60);
    audio.perform({.op = eng::AudioOp::MusicPlay, .file = "mysterious_bg_1.mp3", .loop = true});
    audio.perform({.op = eng::AudioOp::MusicStop});
    for (int i = 0; i < 60; ++i) {
        SDL_Delay(5);
        audio.update();
    }
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "music asked for before a stop started after it";

    // Effects stopped together end on a short fade, then are free again.
    audio.perform({.op = eng::AudioOp::EffectPlay, .file = "Button.mp3"});
    ASSERT_EQ(Mix_Playing(-1), 1);
    audio.perform({.op = eng::AudioOp::EffectsStop});
    SDL_Delay(80);
    EXPECT_EQ(Mix_Playing(-1), 0);
    unsetenv("SDL_AUDIODRIVER");
}

// Stopping every effect ends each on a short fade: right after the call the effect is
// still sounding and fading out, not cut mid-wave.
TEST(DesktopAudio, EffectsStoppedTogetherAreStillFadingRightAfter)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AssetLibrary assets(VELTRANE_TEST_ASSETS);
    eng::SdlAudio audio(assets);
    ASSERT_TRUE(audio.isOpen()) << SDL_GetError();
    audio.perform({.op = eng::AudioOp::EffectPlay, .file = "Right_object_Sound.mp3"});
    audio.perform({.op = eng::AudioOp::EffectPlay, .file = "Button.mp3"});
    ASSERT_EQ(Mix_Playing(-1), 2);
    audio.perform({.op = eng::AudioOp::EffectsStop});
    EXPECT_EQ(Mix_Playing(-1), 2);
    int fading = 0;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel)) fading += Mix_FadingChannel(channel) == MIX_FADING_OUT;
    }
    EXPECT_EQ(fading, 2);
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
