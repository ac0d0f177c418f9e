#pragma once
// The level clock: a minute counted down a second at a time into the clock label of
// the head-up display. The count never goes below zero; reaching it starts the
// label's pulse, and the clock's owner then stops the ticks and loses the level.
#include "engine/scene/Label.hpp"
#include "engine/scene/Node.hpp"
#include "game/Game.hpp"

namespace level {

class LevelClock {
public:
    static constexpr int kSeconds = 60;

    // Adds the "Time =" caption and the clock label (reading "00:00") to the layer and
    // sets the count to a full minute.
    void build(eng::Node& layer, const game::DesignSpace& space);

    // One tick: a second off the count and into the label. True on the tick that
    // brings the count to zero, which leaves the label at "00:00" and pulsing.
    bool tick();

    // Moves the count to `seconds` (kept within 0 and 60) without a tick: the label
    // changes at the next one. For checks that need the clock near its end.
    void setSecondsLeft(int seconds);

    // Seconds left, 0 to 60.
    int Time_Count() const { return m_secondsLeft; }
    eng::Label* Time_lbl() const { return m_caption; }
    eng::Label* Time_Count_lbl() const { return m_label; }

private:
    int m_secondsLeft = 0;
    eng::Label* m_caption = nullptr;
    eng::Label* m_label = nullptr;
};

} // namespace level
