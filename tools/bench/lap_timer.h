#pragma once

#include <chrono>

namespace soliton {

// Wall-clock seconds between successive laps, for the cases that time two
// things in turn within one iteration.
class LapTimer {
public:
    LapTimer() : last(Clock::now()) {}

    // Seconds since the previous lap, or since construction for the first.
    double Lap()
    {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        return seconds;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
};

} // namespace soliton
