#include "engine/backend/FramePacer.hpp"

#include <algorithm>

#include "engine/scene/Director.hpp"

namespace eng {

long FramePacer::advance(Director& director, Ticks elapsed, bool mayStep)
{
    if (!mayStep || !director.isFrameLoopRunning()) {
        m_owed = 0;
        return 0;
    }
    const Ticks interval = director.frameInterval();
    m_owed = std::min(m_owed + std::max<Ticks>(0, elapsed), interval * kMostOwedFrames);
    long steps = 0;
    // A change still pending after a step is one the backend's scene gate holds: no
    // further step until it has gone through, and the wait is not made up for.
    while (m_owed >= interval && !director.hasEnded() && !director.hasPendingChange()) {
        director.stepFrame();
        m_owed -= interval;
        ++steps;
    }
    if (director.hasPendingChange()) m_owed = 0;
    return steps;
}

Ticks FramePacer::untilNextStep(const Director& director, Ticks spent) const
{
    return std::max<Ticks>(0, director.frameInterval() - m_owed - spent);
}

} // namespace eng
