#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace soliton {

// A one-line progress report for a terminal, rewritten in place. It stays
// silent through the first second, so that short runs print nothing, and is
// then redrawn at most five times a second.
class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // unit names what Update counts, in the plural ("ticks").
    Progress(std::FILE* out, const char* unit, Clock::time_point start);

    // done of total units are done at now.
    void Update(Clock::time_point now, std::int64_t done, std::int64_t total);

    // Blanks the line, if one was shown, for what is written next.
    void Clear();

private:
    std::FILE* out;
    const char* unit;
    Clock::time_point start;
    Clock::time_point shown; // when the line was last drawn
    int width = 0;           // characters of the line on screen, 0 if none
};

} // namespace soliton
