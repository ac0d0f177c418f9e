#include "level/Clock.hpp"

#include <algorithm>

#include "engine/scene/Action.hpp"
#include "engine/core/Log.hpp"
#include "level/Hud.hpp"

namespace level {

void LevelClock::build(eng::Node& layer, const game::DesignSpace& space)
{
    m_secondsLeft = kSeconds;
    m_caption = hud::addLabel(layer, space, {.text = "Time =", .size = 30, .name = "Time_lbl", .at = space.at(870, 693)});
    m_label = hud::addLabel(layer, space,
                            {.text = "00:00", .size = 25, .name = "Time_Count_lbl", .at = space.at(955, 692)});
}

void LevelClock::setSecondsLeft(int seconds) { m_secondsLeft = std::clamp(seconds, 0, kSeconds); }

bool LevelClock::tick()
{
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        m_label->setText(eng::formatString("00:%02d", m_secondsLeft));
    }
    if (m_secondsLeft != 0) return false;

    // Absolute, uniform scales: the pulse leaves the design-space factors behind.
    m_label->runAction(eng::repeatForever(
        eng::sequence(eng::scaleTo(1.1, 1.1f), eng::wait(0.01), eng::scaleTo(1.2, 1.2f))));
    // The label keeps the 00:00 just written: an expired clock must not read 01:00.
    return true;
}

} // namespace level
