#pragma once
// The timers of one node, keyed by handler name; a node owns its set, so its timers
// die with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.hpp"

namespace eng {

// Called with the timer's interval in seconds (handlers are free to ignore it).
using TimerHandler = std::function<void(float)>;

class TimerSet {
public:
    // Arms `key` unless it is armed already (then nothing changes: no second timer, no
    // postponement). It counts from the frame after `armedFrame`.
    void arm(std::string key, Ticks interval, bool repeat, TimerHandler handler, std::uint64_t armedFrame);
    void disarm(std::string_view key);
    bool isArmed(std::string_view key) const;

    // Runs frame `frame` of length `dt`: a long frame owes a repeating timer every run
    // it missed. A handler may disarm or re-arm its own key. After each handler
    // `interrupted()` is asked; when it says yes the rest waits and this returns false.
    bool advance(Ticks dt, std::uint64_t frame, bool (*interrupted)());

private:
    struct Timer {
        std::string key;
        Ticks interval = 0;
        bool repeat = false;
        Ticks elapsed = 0;
        std::uint64_t armedFrame = 0;
        bool alive = true;
        TimerHandler handler;
    };

    // Held by pointer: a handler that arms a timer grows the vector under the loop.
    std::vector<std::unique_ptr<Timer>> m_timers;
};

} // namespace eng
