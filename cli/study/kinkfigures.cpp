/*
 * Gathers a run's kink figures sample by sample: each Add feeds the tracker and updates the
 * far-end time, the longest leg and the stop detection, and Fill copies the state reached into a
 * summary. Without characteristic figures the tracker gets no speed limit and no stop threshold
 * exists.
 */
#include "study/kinkfigures.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace soliton {

namespace {

std::optional<ChainFigures> FiguresOf(const ChainParams& params)
{
    // Parameters CharacteristicFigures rejects leave figures empty rather than failing the run.
    try {
        return CharacteristicFigures(params);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace

KinkFigures::KinkFigures(const ChainParams& params, bool ring)
    : figures(FiguresOf(params)),
      // As soliton-run --kinks follows it: no faster than twice c0.
      tracker(figures ? 2 * figures->WaveSpeed : std::numeric_limits<double>::infinity(), ring),
      spacing(static_cast<double>(params.Spacing)),
      end(static_cast<double>(params.Count - 1) * spacing),
      near((figures && std::isfinite(figures->KinkWidth) ? figures->KinkWidth : 0) + spacing),
      ring(ring)
{
    // Zero, negative or infinite c0 leaves stopBelow empty, so no stop is found. Example: c0 = 2
    // m/s gives 0.02 m/s.
    if (figures && figures->WaveSpeed > 0 && std::isfinite(figures->WaveSpeed))
        stopBelow = StopFraction * figures->WaveSpeed;
}

void KinkFigures::Add(long double time, std::span<const long double> angles)
{
    const KinkReading& reading = tracker.Add(static_cast<double>(time), angles, spacing);
    // Only a kink of charge 1 leads; an antikink clears leadingKink, so passedIt cannot fire for
    // it.
    const bool kinkLeads = reading.Position && reading.Charge == 1;
    if (!ring && !farEndTime) {
        // Example: spacing 0.1 m and 50 pendulums give end 4.9 m, so a kink at 4.8 m or beyond
        // counts.
        const bool atTheEnd = kinkLeads && *reading.Position >= end - spacing;
        const bool passedIt = leadingKink && *leadingKink >= end - near &&
                              (!reading.Position || *reading.Position < *leadingKink);
        if (atTheEnd || passedIt)
            farEndTime = time;
    }
    leadingKink = kinkLeads ? reading.Position : std::nullopt;

    // Strictly greater keeps the first of equal legs.
    if (reading.Position && reading.LegTime > longestLegTime) {
        longestLegTime = reading.LegTime;
        longestLegSpeed = reading.LegDistance / reading.LegTime;
    }
    if (!stopTime) {
        // A fresh start of the fit leaves no speed for a while, which ends
        // the stretch: it holds one kink only.
        const bool slow = stopBelow && reading.Speed && std::abs(*reading.Speed) < *stopBelow;
        // Any sample that is not slow, one without a speed included, ends the stretch.
        if (!slow)
            slowSince.reset();
        else if (!slowSince)
            slowSince = time;
        // Once set, stopTime stays, and this test is skipped for the rest of the run.
        if (slowSince && time - *slowSince >= StopHold)
            stopTime = slowSince;
    }
}

void KinkFigures::Fill(Summary& summary) const
{
    const KinkReading& reading = tracker.Reading();
    summary.NetCharge = reading.NetCharge;
    summary.FarEndTime = farEndTime;
    // Each optional field is reset first, so a reused summary keeps no earlier value.
    summary.KinkPosition.reset();
    if (reading.Position)
        summary.KinkPosition = *reading.Position;
    summary.StopTime = stopTime;
    summary.LegSpeed.reset();
    if (longestLegSpeed)
        summary.LegSpeed = *longestLegSpeed;
    summary.KinkSpeed.reset();
    summary.SpeedOverC0.reset();
    if (reading.Speed) {
        summary.KinkSpeed = *reading.Speed;
        if (figures && figures->WaveSpeed > 0)
            summary.SpeedOverC0 = *reading.Speed / figures->WaveSpeed;
    }
}

} // namespace soliton
