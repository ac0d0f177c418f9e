/*
 * Runs keyed timers on the ticks handed to advance. Disarming only marks a timer dead; advance
 * erases the dead ones after its loop, so handlers may arm and disarm while it runs.
 */
#include "engine/scene/TimerSet.hpp"

#include <algorithm>

namespace eng {

void TimerSet::arm(std::string key, Ticks interval, bool repeat, TimerHandler handler, std::uint64_t armedFrame)
{
    // A live key keeps its first interval and handler; a dead entry with the same key does not
    // block a new one.
    if (isArmed(key)) return;
    auto timer = std::make_unique<Timer>();
    timer->key = std::move(key);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->armedFrame = armedFrame;
    timer->handler = std::move(handler);
    m_timers.push_back(std::move(timer));
}

void TimerSet::disarm(std::string_view key)
{
    for (auto& timer : m_timers) {
        if (timer->alive && timer->key == key) timer->alive = false;
    }
}

bool TimerSet::isArmed(std::string_view key) const
{
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [key](const std::unique_ptr<Timer>& t) { return t->alive && t->key == key; });
}

bool TimerSet::advance(Ticks dt, std::uint64_t frame, bool (*interrupted)())
{
    bool keepGoing = true;
    // Timers that handlers add land past this count and wait for a later call.
    const size_t count = m_timers.size();
    for (size_t i = 0; i < count && keepGoing; ++i) {
        Timer* timer = m_timers[i].get();
        if (!timer->alive || timer->armedFrame >= frame) continue;
        timer->elapsed += dt;
        // A long frame may owe a repeating timer several runs.
        while (timer->alive && timer->elapsed >= timer->interval) {
            // The remainder carries over: at interval 100, an elapsed 250 runs twice and leaves
            // 50.
            timer->elapsed -= timer->interval;
            if (!timer->repeat) timer->alive = false;
            const float seconds = static_cast<float>(toSeconds(timer->interval));
            // Timers are only erased after this loop, so the handler may disarm or
            // re-arm its own key safely.
            timer->handler(seconds);
            if (interrupted()) {
                keepGoing = false;
                break;
            }
            // Subtracting a zero interval never lowers elapsed, so without this the loop would not
            // end.
            if (timer->interval <= 0) break;
        }
    }
    if (keepGoing) {
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                      [](const std::unique_ptr<Timer>& t) { return !t->alive; }),
                       m_timers.end());
    }
    return keepGoing;
}

} // namespace eng
