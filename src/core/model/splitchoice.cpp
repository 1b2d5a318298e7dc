/*
 * Next hands out a trial's calls in order and Took totals their times; once the last one is handed
 * back, Took keeps the faster mode until a time set from the trial's loss, after which Next starts
 * a new trial.
 */
#include "model/splitchoice.h"

#include <algorithm>

namespace soliton {

SplitChoice::Call SplitChoice::Next(Clock::time_point now)
{
    if (call_ == TrialCalls && now < until_)
        return {split_, true, false};
    if (call_ == TrialCalls) {
        call_ = 0;
        seconds_[0] = seconds_[1] = spent_ = 0;
    }
    const int call = call_++;
    // For example, call 5 gives 5/4 = 1, which is odd, so it is split, and 5%4 = 1, so it is
    // measured.
    return {call / RunLength % 2 == 1, false, call % RunLength != 0};
}

void SplitChoice::Took(const Call& call, double seconds, Clock::time_point now)
{
    if (call.settled)
        return;
    spent_ += seconds;
    if (call.measured)
        seconds_[call.split ? 1 : 0] += seconds;
    if (call_ != TrialCalls)
        return;
    const double one = seconds_[0];
    const double split = seconds_[1];
    split_ = split <= SplitPays * one;
    const int measuredPerMode = TrialRounds * (RunLength - 1);
    // Each mode has 2·3 = 6 measured calls, so min/6 is the faster mode's mean call, and 16 of
    // those are subtracted.
    const double loss = spent_ - TrialCalls * std::min(one, split) / measuredPerMode;
    const auto keep = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(LossShare * loss));
    until_ = now + std::max(KeepAtLeast, keep);
}

} // namespace soliton
