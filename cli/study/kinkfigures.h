#pragma once

#include "model/chain.h"
#include "analysis/kinktracker.h"
#include "study/summary.h"
#include "analysis/theory.h"

#include <optional>
#include <span>

namespace soliton {

// The kink columns of a summary, read from the kink tracker over the samples
// of a run: the leading kink's speed as the tracker fits it (over its last
// 0.5 s) and as a fraction of the wave speed c0, the row's net charge, the
// first time the leading kink reached the far end, its place at the last
// sample, the time it stopped and its mean speed between reflections.
//
// The kink's crossing vanishes as the last pendulum turns through pi, so the
// leading kink has reached the far end at the first sample where it stands
// within a spacing of the last pendulum, or where the kink that led the sample
// before, within a kink width and a spacing of the end, has passed it (no
// crossing at or beyond where it stood). The time is that of the sample. A
// ring has no end to reach.
//
// The leading kink has stopped once the tracker's fitted speed stays below
// StopFraction of c0 in magnitude, with the same kink followed, for StopHold
// seconds; the stop's time is the first sample of that stretch. The fit spans
// the last 0.5 s, so the time is late by up to about a quarter second.
//
// A leg is a stretch of samples over which the tracker follows one kink
// without a fresh start: a reflection from a free end, which turns the kink
// into an antikink, ends one and begins the next. The mean speed between
// reflections is that of the longest leg (the first of equal ones): the
// distance the kink moved over it divided by its length in time.
class KinkFigures {
public:
    static constexpr double StopFraction = 0.01;
    static constexpr double StopHold = 0.5; // s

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
    bool ring;
    std::optional<double> stopBelow;        // the stop's speed threshold, m/s; none without c0
    std::optional<long double> slowSince;   // first sample of the present stretch below it
    std::optional<long double> stopTime;
    double longestLegTime = 0;              // s
    std::optional<double> longestLegSpeed;  // m/s
};

} // namespace soliton
