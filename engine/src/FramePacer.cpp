/*
 * Turns elapsed time into whole director frames, carrying the remainder over to the next call. The
 * debt is capped at kMostOwedFrames intervals, so a long stall is not replayed in full.
 */
#include "engine/FramePacer.hpp"

#include <algorithm>

#include "engine/Director.hpp"

namespace eng {

long FramePacer::advance(Director& director, Ticks elapsed, bool mayStep)
{
    if (!mayStep || !director.isFrameLoopRunning()) {
        // Dropped, so time spent halted is not caught up later.
        m_owed = 0;
        return 0;
    }
    const Ticks interval = director.frameInterval();
    m_owed = std::min(m_owed + std::max<Ticks>(0, elapsed), interval * kMostOwedFrames);
    long steps = 0;
    while (m_owed >= interval && !director.hasEnded()) {
        director.stepFrame();
        m_owed -= interval;
        ++steps;
    }
    return steps;
}

Ticks FramePacer::untilNextStep(const Director& director, Ticks spent) const
{
    return std::max<Ticks>(0, director.frameInterval() - m_owed - spent);
}

} // namespace eng
