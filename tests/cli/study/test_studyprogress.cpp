// The progress line of a sweep on a terminal, driven by a made-up clock.

#include "study/studyprogress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace soliton;

namespace {

using namespace std::chrono_literals;

class StudyProgressLine : public testing::Test {
protected:
    void TearDown() override
    {
        if (file)
            std::fclose(file);
    }

    // Returns everything written so far, not just the latest update: the size comes from ftell at
    // the write end, the file is rewound and read whole, and after the read the position is back
    // at the end, so later output is appended.
    std::string Shown()
    {
        std::fflush(file);
        std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        return text;
    }

    std::FILE* file = std::tmpfile();
    // A default-constructed time point, the clock's epoch; every update below is an offset from
    // it, so no real time passes.
    const StudyProgress::Clock::time_point start{};
};

TEST_F(StudyProgressLine, ShowsSetsDoneFaultsAndTimeLeftAfterTheFirstSecond)
{
    StudyProgress progress(file, start);
    progress.Update(start + 500ms, 1, 10, 0);
    EXPECT_EQ(Shown(), "");
    // Two of ten sets in 2 s is 1 s a set, so the eight left take about 8 s.
    progress.Update(start + 2s, 2, 10, 1);
    const std::string first = "2 of 10 sets done, 1 faulted, about 8 s left";
    EXPECT_EQ(Shown(), "\r" + first);
    progress.Update(start + 2100ms, 3, 10, 1);
    EXPECT_EQ(Shown(), "\r" + first) << "redrawn at most five times a second";
    progress.Update(start + 4s, 10, 10, 1);
    const std::string last = "10 of 10 sets done, 1 faulted";
    EXPECT_EQ(Shown(), "\r" + first + "\r" + last + std::string(first.size() - last.size(), ' '))
        << "the end of the longer line blanked";
    progress.Clear();
    // Clear blanks the widest line drawn, the first one here, and returns to the line's start.
    EXPECT_TRUE(Shown().ends_with("\r" + std::string(first.size(), ' ') + "\r"));
}

TEST(TimeLeft, IsWrittenInTheLargestUnitsThatFit)
{
    EXPECT_EQ(TimeLeftText(0s), "0 s");
    EXPECT_EQ(TimeLeftText(59s), "59 s");
    EXPECT_EQ(TimeLeftText(60s), "1 min 0 s");
    EXPECT_EQ(TimeLeftText(3599s), "59 min 59 s");
    EXPECT_EQ(TimeLeftText(3600s), "1 h 0 min");
    // From an hour up only hours and minutes are kept: 90061 s is 25 h 1 min 1 s, shown without
    // the second.
    EXPECT_EQ(TimeLeftText(90061s), "25 h 1 min");
}

} // namespace
