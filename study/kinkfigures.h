#pragma once

#include "model/chain.h"
#include "analysis/kinktracker.h"
#include "study/summary.h"
#include "analysis/theory.h"

#include <optional>
#include <span>

// The kink columns of a summary, read from the kink tracker over the samples
// of a run: the leading kink's speed as the tracker fits it (over its last
// 0.5 s) and as a fraction of the wave speed c0, the row's net charge, and the
// first time the leading kink reached the far end.
//
// The kink's crossing vanishes as the last pendulum turns through pi, so the
// leading kink has reached the far end at the first sample where it stands
// within a spacing of the last pendulum, or where the kink that led the sample
// before, within a kink width and a spacing of the end, has passed it (no
// crossing at or beyond where it stood). The time is that of the sample.
class KinkFigures {
public:
    explicit KinkFigures(const ChainParams& params, bool ring = false);

    // The row's angles (rad) at time (s), after a reset, tick or step.
    void Add(long double time, std::span<const long double> angles);

    // Writes the figures known so far into summary.
    void Fill(Summary& summary) const;

private:
    std::optional<ChainFigures> figures; // none where the parameters give no c0
    KinkTracker tracker;
    double spacing;
    double end;  // position of the last pendulum, m
    double near; // how close to the end a kink that vanishes must have stood, m
    std::optional<double> leadingKink; // position of the last sample's leading kink, if it was one
    std::optional<long double> farEndTime;
};
