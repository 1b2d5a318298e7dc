/*
 * Draws and blanks the one-line progress report, timing each redraw against start and against the
 * last draw in shown.
 */
#include "runner/progress.h"

namespace soliton {

namespace {

constexpr auto Silence = std::chrono::seconds(1);
constexpr auto Interval = std::chrono::milliseconds(200);

} // namespace

Progress::Progress(std::FILE* out, const char* unit, Clock::time_point start) : out(out), unit(unit), start(start)
{
}

void Progress::Update(Clock::time_point now, std::int64_t done, std::int64_t total)
{
    // While nothing is on screen (width 0) the interval is not checked, so the first line appears
    // as soon as a second has passed.
    if (now - start <= Silence || (width > 0 && now - shown < Interval))
        return;
    // A total of 0 reads as 100%.
    const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    const int written = std::fprintf(out, "\r%5.1f%% (%lld of %lld %s)", percent, static_cast<long long>(done),
                                     static_cast<long long>(total), unit);
    std::fflush(out);
    shown = now;
    // width leaves out the leading carriage return, giving the count of characters Clear must
    // blank.
    if (written > 1)
        width = written - 1;
}

void Progress::Clear()
{
    if (width == 0)
        return;
    std::fprintf(out, "\r%*s\r", width, "");
    std::fflush(out);
    width = 0;
}

} // namespace soliton
