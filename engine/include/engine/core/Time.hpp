#pragma once
// Game time is counted in integer ticks so that timers and actions never drift:
// 60 frames of 1/60 s add up to exactly one second, and a 60 s clock ends on frame 3600.
#include <cmath>
#include <cstdint>

namespace eng {

using Ticks = std::int64_t;

// 60000 ticks a second: every duration the game uses (multiples of 0.01 s) and the
// common frame intervals (1/30, 1/60, 1/120 s) are whole numbers of ticks.
inline constexpr Ticks kTicksPerSecond = 60000;

// Seconds to ticks, rounded to the nearest tick. Negative or NaN durations become 0.
inline Ticks toTicks(double seconds)
{
    if (!(seconds > 0.0)) return 0;
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

inline double toSeconds(Ticks ticks)
{
    return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
}

} // namespace eng
