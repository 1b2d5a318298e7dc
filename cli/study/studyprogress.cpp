/*
 * Draws a one-line progress report and rewrites it in place with a carriage return, then blanks it
 * when asked. Update decides whether to draw from the time since start and since the last draw,
 * builds the line, pads it over any longer line drawn before, and records when it drew and how
 * wide it was. Clear uses that width to blank the line and resets it to 0.
 */
#include "study/studyprogress.h"

namespace soliton {

namespace {

constexpr auto Silence = std::chrono::seconds(1);
constexpr auto Interval = std::chrono::milliseconds(200);

} // namespace

StudyProgress::StudyProgress(std::FILE* out, Clock::time_point start) : out(out), start(start) {}

void StudyProgress::Update(Clock::time_point now, std::int64_t done, std::int64_t total, std::int64_t faulted)
{
    // Nothing is drawn in the first second; after a first draw (width above 0), a redraw waits at
    // least Interval since the last one.
    if (now - start <= Silence || (width > 0 && now - shown < Interval))
        return;
    std::string line = "\r" + std::to_string(done) + " of " + std::to_string(total) + " sets done";
    if (faulted > 0)
        line += ", " + std::to_string(faulted) + " faulted";
    if (done > 0 && done < total) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::duration<double>>(now - start);
        // The pace so far is assumed to hold: 10 s for 4 of 20 sets gives 10 / 4 * 16 = 40 s left.
        const double left = elapsed.count() / static_cast<double>(done) * static_cast<double>(total - done);
        line += ", about " + TimeLeftText(std::chrono::seconds(static_cast<std::int64_t>(left + 0.5))) + " left";
    }
    // The leading \r takes no column on screen, so it is not counted.
    const int length = static_cast<int>(line.size()) - 1;
    if (length < width)
        line.append(static_cast<std::size_t>(width - length), ' ');
    std::fputs(line.c_str(), out);
    std::fflush(out);
    shown = now;
    width = static_cast<int>(line.size()) - 1;
}

void StudyProgress::Clear()
{
    if (width == 0)
        return;
    // Spaces over the whole width, then \r, so that what is written next starts at the line's
    // beginning.
    std::fprintf(out, "\r%*s\r", width, "");
    std::fflush(out);
    width = 0;
}

std::string TimeLeftText(std::chrono::seconds left)
{
    const std::int64_t s = left.count();
    if (s < 60)
        return std::to_string(s) + " s";
    if (s < 3600)
        return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    // Past an hour the seconds are dropped: 7265 s gives 2 h 1 min.
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

} // namespace soliton
