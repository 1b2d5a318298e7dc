#include "bench/analysis_cases.h"

#include "analysiswindow/analysiswindow.h"
#include "bench/case_support.h"
#include "bench/draw_cases.h"
#include "bench/lap_timer.h"
#include "model/step.h"
#include "form/chainform.h"

#include <memory>

namespace soliton {

namespace {

// The analysis window the cases update, following the benchmarks' main window.
AnalysisWindow& Window()
{
    static AnalysisWindow* const window = new AnalysisWindow(&BenchForm());
    return *window;
}

// What one tick costs the analysis window against the tick's stepping. In
// every iteration, from the start state restored untimed: one step, then the
// window's update after a tick (and, with paint, its repaint at once rather
// than later in the event loop). A tick is 300 such steps, so pct_tick is
// 100 x update / (300 x step), both summed over the same iterations.
void AnalysisCase(benchmark::State& state, BenchStart start, std::int32_t n, bool paint)
{
    const ModelSnapshot& snapshot = StartOf(start, n);
    snapshot.Restore();
    AnalysisWindow& window = Window();
    window.Restart();
    if (paint)
        window.show();
    double steps = 0;
    double updates = 0;
    for (auto _ : state) {
        snapshot.Restore();
        LapTimer timer;
        StepRK();
        steps += timer.Lap();
        window.Advance(DefaultTickSteps);
        if (paint)
            window.repaint();
        const double t = timer.Lap();
        state.SetIterationTime(t);
        updates += t;
    }
    window.hide();
    ReportPerPendulum(state, updates, n);
    state.counters["pct_tick"] = 100 * updates / (DefaultTickSteps * steps);
}

void UpdateCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    AnalysisCase(state, start, n, false);
}

void UpdateAndPaintCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    AnalysisCase(state, start, n, true);
}

} // namespace

void RegisterAnalysisCases()
{
    for (std::int32_t n : {1000, 100000}) {
        Register("AnalysisUpdate", UpdateCase, BenchStart::AfterDrive, n);
        Register("AnalysisPaint", UpdateAndPaintCase, BenchStart::AfterDrive, n);
    }
}

} // namespace soliton
