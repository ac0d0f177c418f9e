#pragma once
// Real time to game steps, for the loops that run on a clock (the desktop window, the
// browser page). Time owed accumulates and each whole frame interval of it is one
// step; a long stall (a dragged window, a hidden tab) is not made up for: at most
// kMostOwedFrames intervals are owed at once, and none while the frame loop is stopped.
#include "engine/core/Time.hpp"

namespace eng {

class Director;

class FramePacer {
public:
    static constexpr Ticks kMostOwedFrames = 4;

    // Adds `elapsed` to the time owed and runs every step that is due. With `mayStep`
    // false (the first frame is not shown yet) or the frame loop stopped, nothing is
    // owed and nothing runs. Returns the steps run.
    long advance(Director& director, Ticks elapsed, bool mayStep = true);
    // How long until the next step is due, `spent` after the last advance().
    Ticks untilNextStep(const Director& director, Ticks spent) const;

private:
    Ticks m_owed = 0;
};

} // namespace eng
