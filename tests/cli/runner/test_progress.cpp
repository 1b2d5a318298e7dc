// The progress line soliton-run shows on a terminal, driven by a made-up clock.

#include "runner/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace soliton;

namespace {

using namespace std::chrono_literals;

// Progress writes into a temporary file, so Shown can read back every character. SetUp fails the
// test if tmpfile gave null, and TearDown closes the file only if it opened.
class ProgressLine : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(file, nullptr); }
    void TearDown() override
    {
        if (file)
            std::fclose(file);
    }

    // Everything written to the line so far.
    std::string Shown()
    {
        std::fflush(file);
        // Only writes have happened, so ftell after the flush is the file's size; rewind then lets
        // fread take it all, and the resize keeps what was actually read.
        std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        return text;
    }

    std::FILE* file = std::tmpfile();
    // A default time_point stands as the clock's zero; each Update passes an offset from it, so no
    // real time is read.
    const Progress::Clock::time_point start{};
};

TEST_F(ProgressLine, StaysSilentThroughTheFirstSecond)
{
    Progress progress(file, "ticks", start);
    progress.Update(start + 10ms, 1, 100);
    // Exactly one second is still within the silent period; the next test shows a line at 1001 ms.
    progress.Update(start + 1s, 50, 100);
    progress.Clear();
    EXPECT_EQ(Shown(), "");
}

TEST_F(ProgressLine, ShowsTheShareDoneAfterASecondAndBlanksItAtTheEnd)
{
    Progress progress(file, "ticks", start);
    progress.Update(start + 1001ms, 25, 100);
    EXPECT_EQ(Shown(), "\r 25.0% (25 of 100 ticks)");

    // This update falls too soon after the 1001 ms draw and writes nothing, while the one at 1300
    // ms is drawn.
    progress.Update(start + 1100ms, 26, 100); // within the redraw interval
    progress.Update(start + 1300ms, 40, 100);
    const std::string line = "\r 40.0% (40 of 100 ticks)";
    EXPECT_EQ(Shown(), "\r 25.0% (25 of 100 ticks)" + line);

    progress.Clear();
    // Clear writes "\r", one space for each character of the line after its leading "\r", then
    // "\r" again, so the cursor ends at the start of a blank line.
    EXPECT_EQ(Shown(), "\r 25.0% (25 of 100 ticks)" + line + "\r" + std::string(line.size() - 1, ' ') + "\r");
}

} // namespace
