#pragma once
// Helpers every screen shares: the design space, the sound convention, the
// write-then-read-back rule of the settings store, and the names of the pack's
// font and menu music.
#include <string_view>

#include "engine/core/Types.hpp"

namespace game {

// The one font of the pack: every label is drawn in it.
inline constexpr const char* kFont = "COASBL_.TTF";
// The music of the main screen and the agency selection.
inline constexpr const char* kMenuMusic = "mysterious_bg_1.mp3";
// The smallest box a button or case card answers a touch within, in view units: the
// usual 48 CSS px thumb on the smallest phone we fit (its 360 CSS px high frame shows
// 768 units, so 48 px are 102.4 units), with a little to spare for rounding.
inline constexpr eng::Size kMinimumTarget{104, 104};

// Design points live in a 1024 x 768 space; a scene maps them with two factors
// taken from the visible size when it is built.
struct DesignSpace {
    float sx = 1; // visible width / 1024
    float sy = 1; // visible height / 768

    static DesignSpace ofView();
    eng::Vec2 at(float x, float y) const { return {x * sx, y * sy}; }
};

// Plays an effect once when the sound is on, after stopping every running effect.
void playEffect(std::string_view file);

// When the sound is on: stops every effect and the music, then loops `file`.
void startMusic(const char* file);

// Stores an integer and returns what the store reads back.
int storeAndReadBack(const char* key, int value);

} // namespace game
