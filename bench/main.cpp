/*
 * Sets up the benchmark library, registers the model cases and, in a build with
 * SOLITON_BENCH_DRAWING, the drawing cases, then runs the chosen cases through a SummaryReporter.
 */
#include "model_cases.h"
#include "summary.h"

#ifdef SOLITON_BENCH_DRAWING
#include "draw_cases.h"
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterModelCases();
#ifdef SOLITON_BENCH_DRAWING
    const DrawingWindow window(argc, argv);
#endif
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
