#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace soliton {

// The progress line of a study on a terminal, rewritten in place: sets done
// of all, how many faulted, and the time left at the pace so far. Like the
// runner's, it stays silent through the first second and is redrawn at most
// five times a second.
class StudyProgress {
public:
    using Clock = std::chrono::steady_clock;

    StudyProgress(std::FILE* out, Clock::time_point start);

    // done of total sets are finished at now, faulted of them with a fault.
    void Update(Clock::time_point now, std::int64_t done, std::int64_t total, std::int64_t faulted);

    // Blanks the line, if one was shown, for what is written next.
    void Clear();

private:
    std::FILE* out;
    Clock::time_point start;
    Clock::time_point shown; // when the line was last drawn
    int width = 0;           // characters of the line on screen, 0 if none
};

// A duration for the progress line: "45 s", "12 min 5 s", "3 h 20 min".
std::string TimeLeftText(std::chrono::seconds left);

} // namespace soliton
