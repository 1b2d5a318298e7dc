// The automatic choice of threads, fed the times its calls would take.

#include "model/splitchoice.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace soliton;

namespace {

using Clock = SplitChoice::Clock;
using std::chrono::milliseconds;

// Runs a whole trial from now, each call taking one or split seconds, the
// first split call of each run firstSplit seconds (0: as the others), the
// clock advancing by what each call took; the time at its end.
Clock::time_point RunTrial(SplitChoice& choice, Clock::time_point now, double one, double split, double firstSplit = 0)
{
    for (int k = 0; k < SplitChoice::TrialCalls; ++k) {
        const SplitChoice::Call call = choice.Next(now);
        EXPECT_FALSE(call.settled) << "call " << k;
        const double seconds = !call.split ? one : !call.measured && firstSplit > 0 ? firstSplit : split;
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        choice.Took(call, seconds, now);
    }
    return now;
}

} // namespace

// A trial interleaves runs on one thread and split, leaving out the first
// call of each run, and measures as many calls of each.
TEST(SplitChoice, TrialInterleavesRunsOfBothModes)
{
    SplitChoice choice;
    const Clock::time_point now{};
    int measured[2] = {0, 0};
    for (int k = 0; k < SplitChoice::TrialCalls; ++k) {
        const SplitChoice::Call call = choice.Next(now);
        EXPECT_EQ(call.split, k / SplitChoice::RunLength % 2 == 1) << "call " << k;
        EXPECT_EQ(call.measured, k % SplitChoice::RunLength != 0) << "call " << k;
        EXPECT_FALSE(call.settled) << "call " << k;
        measured[call.split] += call.measured;
        choice.Took(call, 1e-3, now);
    }
    EXPECT_EQ(measured[0], measured[1]);
    EXPECT_TRUE(choice.Next(now).settled);
}

// What the trial keeps, and for how long, from what its calls took.
TEST(SplitChoice, KeepsTheFasterAndOnlyASplitThatPays)
{
    struct Case {
        const char* name;
        double one, split; // seconds per call
        double firstSplit; // seconds of the first split call of a run; 0: as the others
        bool kept;         // split
        Clock::duration keptAtLeast;
    };
    const Clock::duration least = SplitChoice::KeepAtLeast;
    const Case cases[] = {
        {"split twice as fast", 10e-6, 5e-6, 0, true, least},
        {"split just pays", 10e-6, 8.9e-6, 0, true, least},
        {"split gains too little", 10e-6, 9.5e-6, 0, false, least},
        {"split slower, as beside a busy core", 10e-6, 700e-6, 0, false, least},
        // Eight split calls lose 8 * 20 ms: kept 50 times that.
        {"split far slower on a long row", 5e-3, 25e-3, 0, false, milliseconds{8000}},
        // Eight calls on one thread lose 8 * 4 ms.
        {"split far faster on a long row", 8e-3, 4e-3, 0, true, milliseconds{1600}},
        // Waking the helpers for the first split call of each run took 50 ms
        // (a helper waiting for a busy core): not compared, but lost.
        {"unmeasured calls far slower", 10e-6, 5e-6, 50e-3, true, milliseconds{5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitChoice choice;
        const Clock::time_point end = RunTrial(choice, Clock::time_point{}, c.one, c.split, c.firstSplit);
        EXPECT_EQ(choice.Split(), c.kept);
        EXPECT_GE(choice.KeptUntil() - end, c.keptAtLeast - milliseconds{5});
        EXPECT_LE(choice.KeptUntil() - end, c.keptAtLeast + milliseconds{5});
        const SplitChoice::Call settled = choice.Next(choice.KeptUntil() - milliseconds{1});
        EXPECT_TRUE(settled.settled);
        EXPECT_FALSE(settled.measured);
        EXPECT_EQ(settled.split, c.kept);
    }
}

// Once the time kept has passed, a new trial measures afresh, so that a
// choice made beside a busy core is undone when the core is free again.
TEST(SplitChoice, TriesAgainWhenTheTimeKeptHasPassed)
{
    SplitChoice choice;
    Clock::time_point now = RunTrial(choice, Clock::time_point{}, 10e-6, 700e-6);
    ASSERT_FALSE(choice.Split());
    now = choice.KeptUntil();
    EXPECT_FALSE(choice.Next(now - milliseconds{1}).measured);
    now = RunTrial(choice, now, 10e-6, 6e-6);
    EXPECT_TRUE(choice.Split());
    RunTrial(choice, choice.KeptUntil(), 10e-6, 700e-6);
    EXPECT_FALSE(choice.Split());
}
