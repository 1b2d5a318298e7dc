#pragma once

#include "bench/start_states.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace soliton {

// What every benchmark case shares: its name, its start state and row
// length, and the counters it reports.

using Case = void (*)(benchmark::State&, BenchStart, std::int32_t);

// Steps the window's timer takes per tick at its default speed.
inline constexpr int DefaultTickSteps = 300;

// The model's share of one tick of the window's timer: DefaultTickSteps steps,
// the front refreshed after each step taken with the drive off.
void TickSteps();

// Times tick, the work of one tick of the window's timer, in every
// iteration from the start state, restored untimed before it: ns_per_pendulum
// is per pendulum-step, and pct_interval is reported.
void TimeTicks(benchmark::State& state, BenchStart start, std::int32_t n, void (*tick)());

// Registers run as "name/state/n", timed by the case itself (manual time),
// shown in microseconds.
void Register(const char* name, Case run, BenchStart start, std::int32_t n);

// ns_per_pendulum: the seconds timed over all iterations, per call and per
// pendulum, in ns.
void ReportPerPendulum(benchmark::State& state, double seconds, std::int32_t n, int callsPerIteration = 1);

// pct_interval: the seconds timed per iteration, in percent of the window's
// 100 ms timer interval.
void ReportShareOfInterval(benchmark::State& state, double seconds);

} // namespace soliton
