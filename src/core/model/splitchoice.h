#pragma once

#include <chrono>

namespace soliton {

// Whether one pass of a step (one body over a row of one length) is better
// split over every core or run on one thread, judged from the pass's own
// calls while the row runs. Whether a split pays depends on the row, on the
// pass and on what else the machine runs at the time: with its other cores
// busy, a helper waits for its turn at every hand-over, and a split can take
// many times as long as one thread. So a trial times a few calls on one
// thread and a few split, interleaved, the faster is kept for a while, and
// then a trial runs again, since the load changes.
class SplitChoice {
public:
    using Clock = std::chrono::steady_clock;

    // A trial: rounds of RunLength calls on one thread and then RunLength
    // split, the first call of each run unmeasured, since it still pays for
    // the mode before (a helper woken from its block, or one still spinning
    // on the core the caller needs).
    static constexpr int RunLength = 4;
    static constexpr int TrialRounds = 2;
    static constexpr int TrialCalls = 2 * RunLength * TrialRounds;

    // A split is kept only if it takes at most this share of one thread's
    // time: a second core spent for less is better left to the rest of the
    // machine.
    static constexpr double SplitPays = 0.9;

    // The choice is kept at least this long, and long enough that the
    // trial's loss (what its calls took, the unmeasured ones included, beyond
    // what as many calls of the faster mode take) stays below 1/LossShare of
    // the time kept.
    static constexpr Clock::duration KeepAtLeast = std::chrono::milliseconds{500};
    static constexpr int LossShare = 50;

    // What one call does.
    struct Call {
        bool split;    // over every core, else on the calling thread
        bool settled;  // the kept choice, not a call of a trial
        bool measured; // a trial's call whose time is compared
    };

    // The next call, made at now.
    Call Next(Clock::time_point now);

    // The seconds a call of a trial took, handed back as it ends at now;
    // every call of a trial is handed back, in order.
    void Took(const Call& call, double seconds, Clock::time_point now);

    // The kept choice, and until when it is kept.
    bool Split() const { return split_; }
    Clock::time_point KeptUntil() const { return until_; }

private:
    int call_ = 0;              // calls of the trial made; TrialCalls once settled
    double seconds_[2] = {0, 0}; // measured on one thread, split
    double spent_ = 0;           // by every call of the trial
    bool split_ = false;
    Clock::time_point until_{};
};

} // namespace soliton
