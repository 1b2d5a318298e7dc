#pragma once

#include "model/engine.h"
#include "run/sample.h"

#include <cstdint>
#include <span>

namespace soliton {

// The row's angles (rad) and angular velocities (rad/s) at a sample, for a
// receiver that asked for them; empty spans otherwise.
struct SampleRow {
    std::span<const long double> Angles;
    std::span<const long double> Velocities;
};

// The integration step just taken: its number within its tick (1 for a lone
// step), whether the first pendulum was driven as it began (after any
// drive again due before it), and the times of the plan's drives again not
// yet taken (s, ascending), which a saved state carries on.
struct StepTaken {
    std::int32_t K = 1;
    bool WasDriving = false;
    std::span<const long double> PendingDriveAgain;
};

// What follows a run as it goes, in the manner of an ODE solver's observer:
// the run calls every receiver, in the order they were given, at each of the
// points below. All of it is optional; a receiver overrides what it needs.
// A receiver's exception ends the run and passes to the run's caller as it
// is; a FloatingPointError becomes the run's fault at the point it came.
class Receiver {
public:
    virtual ~Receiver() = default;

    // The row was just built for run (1 for the first) and its kinks placed;
    // its first sample follows.
    virtual void Started(const Engine& engine, std::int32_t run)
    {
        (void)engine;
        (void)run;
    }

    // After each integration step, before the front search that may follow
    // it. The receiver may change the row here (the window's hand prescribes
    // the pendulum it holds), never in Receive.
    virtual void AfterStep(Engine& engine, const StepTaken& step)
    {
        (void)engine;
        (void)step;
    }

    // Whether Receive needs the row's angles and velocities with sample.
    virtual bool WantsRow(const Sample& sample) const
    {
        (void)sample;
        return false;
    }

    // The sample after the reset and after each tick or step: the front found
    // once, then the three energies and their total.
    virtual void Receive(const Sample& sample, const SampleRow& row)
    {
        (void)sample;
        (void)row;
    }
};

} // namespace soliton
