/*
 * Decides by timing whether rows are split across threads. Trial calls alternate runs of RunLength
 * calls, unsplit then split. The last trial measurement fixes split_ until a time set by the
 * slower mode's loss.
 */
#include "model/splitchoice.h"

#include <algorithm>
#include <cmath>

SplitChoice::Call SplitChoice::Next(Clock::time_point now)
{
    if (call_ == TrialCalls && now < until_)
        return {split_, true, false};
    if (call_ == TrialCalls) {
        call_ = 0;
        seconds_[0] = seconds_[1] = 0;
    }
    const int call = call_++;
    // With a RunLength of 4, calls 0–3 run unsplit and calls 4–7 split. Calls 0 and 4 are left
    // unmeasured.
    return {call / RunLength % 2 == 1, false, call % RunLength != 0};
}

void SplitChoice::Measured(const Call& call, double seconds, Clock::time_point now)
{
    if (!call.measured)
        return;
    seconds_[call.split ? 1 : 0] += seconds;
    if (call_ != TrialCalls)
        return;
    const double one = seconds_[0];
    const double split = seconds_[1];
    // Splitting is kept unless it costs more than SplitPays times the unsplit time.
    split_ = split <= SplitPays * one;
    // The slower mode's excess, over all of its calls, measured or not.
    const double loss = std::abs(split - one) * RunLength / (RunLength - 1);
    const auto keep = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(LossShare * loss));
    until_ = now + std::max(KeepAtLeast, keep);
}
