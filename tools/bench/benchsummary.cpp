/*
 * Gathers each case's figures while Google Benchmark's console output goes on, then prints one
 * summary table after it. ReportRuns keeps one row per case and skips runs that failed: the median
 * aggregate when cases are repeated, otherwise the plain iteration run. Finalize prints the
 * header, then each row's counters looked up by key in fixed-width columns, with blanks for
 * counters a case does not report, and ends with the legend.
 */
#include "bench/benchsummary.h"

#include <cstdio>
#include <ostream>

namespace soliton {

namespace {

// A counter's value in a column of the given width, or blanks without it.
std::string Column(const benchmark::UserCounters& counters, const char* key, int width, int decimals)
{
    // 32 chars hold any column used here; snprintf truncates rather than overrunning if a value is
    // wider.
    char text[32];
    const auto found = counters.find(key);
    // A case that does not report this counter gets a blank column of the same width, so later
    // columns stay aligned.
    if (found == counters.end())
        std::snprintf(text, sizeof text, "%*s", width, "");
    else
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, found->second.value);
    return text;
}

} // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        // With repetitions Google Benchmark also reports every repetition and several aggregates;
        // only the median is kept, so one row per case remains.
        const bool wanted = run.repetitions > 1
                                ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                                : run.run_type == Run::RT_Iteration;
        if (wanted)
            rows.push_back({run.run_name.function_name, run.counters});
        // Taken from every run kept or not, so the heading uses the last run's count.
        repetitions = run.repetitions;
    }
}

void SummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Nothing to summarise, e.g. when every case failed or the filter matched none: no table and
    // no legend.
    if (rows.empty())
        return;
    std::ostream& out = GetOutputStream();
    if (repetitions > 1)
        out << "\nMedians of " << repetitions << " repetitions:";
    char line[220];
    std::snprintf(line, sizeof line, "\n%-36s %12s %8s %8s %12s %10s %9s %9s %8s %10s\n", "Case", "ns/pendulum",
                  "x bound", "x step", "% of 100 ms", "% of tick", "x faster", "x threads", "x sleef", "x default");
    out << line;
    for (const Row& row : rows) {
        std::snprintf(line, sizeof line, "%-36s", row.name.c_str());
        // Each width is its header field plus the space before it, e.g. "%12s" after a space is
        // 13, so the right-aligned numbers line up under their headings without separators.
        out << line << Column(row.counters, "ns_per_pendulum", 13, 1) << Column(row.counters, "x_bound", 9, 3)
            << Column(row.counters, "x_step", 9, 3) << Column(row.counters, "pct_interval", 13, 1)
            << Column(row.counters, "pct_tick", 11, 3) << Column(row.counters, "x_faster", 10, 1)
            << Column(row.counters, "x_threads", 10, 2) << Column(row.counters, "x_sleef", 9, 2)
            << Column(row.counters, "x_default", 11, 2) << '\n';
    }
    out << "\nns/pendulum: per pendulum and step (SineBound, StepRK, Tick, WindowTick), evaluation (Accel),\n"
           "             scan (FindFront), drawing (DrawChain) or analysis update (Analysis...).\n"
           "x bound: time / the time of the same sines alone; x step: FindFront / the step before it.\n"
           "% of 100 ms: one tick (Tick: its 300 steps; WindowTick: those and the redraw) or one redraw\n"
           "             (DrawChain), against the window's timer interval.\n"
           "% of tick: the analysis window's update after a tick (AnalysisPaint: and its repaint) against\n"
           "             the tick's 300 steps.\n"
           "x faster: the extended engine's step / the double engine's (DoubleStep, one thread each).\n"
           "x threads: a step on one thread / the same step on two (ns/pendulum is on two).\n"
           "x sleef: SLEEF's sines of a step / Highway's (ns/pendulum is Highway's).\n"
           "x default: a whole soliton-run on one thread / the same run with the default thread count\n"
           "             (medians of interleaved runs; above 1 the default is faster).\n";
}

} // namespace soliton
