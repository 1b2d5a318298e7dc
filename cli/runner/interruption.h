#pragma once

#include "run/plan.h"
#include "run/receiver.h"

#include <csignal>
#include <cstdint>
#include <stdexcept>

namespace soliton {

// While an Interruption exists, SIGINT, SIGTERM and SIGHUP do not end the process:
// they are noted, and a run stops at the next point that asks, between rows,
// so that every row written stays whole, on whichever thread the run is.
// One at a time, in the main thread.
class Interruption {
public:
    Interruption();
    // Gives the three signals back the handling they had before.
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal that came (SIGINT, SIGTERM or SIGHUP), or 0.
    static int Signal();

private:
    struct sigaction intBefore {};
    struct sigaction termBefore {};
    struct sigaction hupBefore {};
};

// A run stopped by SIGINT, SIGTERM or SIGHUP; what() says "Interrupted by SIGINT at
// <time> s of simulated time".
class RunInterrupted : public std::runtime_error {
public:
    RunInterrupted(int signal, long double time);
    int Signal() const { return signal; }

private:
    int signal;
};

// Throws RunInterrupted once a signal has come, time (s) being the simulated
// time the run has reached; does nothing without an Interruption.
void StopIfInterrupted(long double time);

// Makes every run that checks, on any thread, stop as if signal had come to
// an Interruption; 0 lets them run again. For a caller that catches the
// signals itself and ends runs under way on its other threads.
void InterruptRuns(int signal);

// Stops a run between its samples once a signal has come: after every sample
// but the last of a run of plan, throws RunInterrupted.
class InterruptionCheck final : public Receiver {
public:
    explicit InterruptionCheck(const RunPlan& plan) : plan(plan) {}

    void Receive(const Sample& sample, const SampleRow&) override
    {
        if (!IsLastSample(plan, sample))
            StopIfInterrupted(sample.Time);
    }

private:
    const RunPlan& plan;
};

// Stops a run at the first step boundary after a signal came: after every
// step and every sample, throws RunInterrupted, leaving the row at that step.
// For a caller that keeps no rows of its own to leave whole, only the row.
class StepInterruptionCheck final : public Receiver {
public:
    void AfterStep(Engine& engine, const StepTaken&) override { StopIfInterrupted(engine.Time()); }
    void Receive(const Sample& sample, const SampleRow&) override { StopIfInterrupted(sample.Time); }
};

} // namespace soliton
