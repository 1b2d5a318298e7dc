/*
 * Registers every group of cases, creates the offscreen window the drawing and analysis cases
 * need, and runs the cases through the summary reporter.
 */
#include "bench/analysis_cases.h"
#include "bench/draw_cases.h"
#include "bench/engine_cases.h"
#include "bench/model_cases.h"
#include "bench/video_cases.h"
#include "bench/scheme_cases.h"
#include "bench/benchsummary.h"

#include <benchmark/benchmark.h>

using namespace soliton;

int main(int argc, char** argv)
{
    // Removes the benchmark's own flags from argv, so what remains is reported as unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterModelCases();
    RegisterEngineCases();
    RegisterSchemeCases();
    // Made before the analysis cases are registered, and lives until main returns, outliving the
    // run.
    const DrawingWindow window(argc, argv);
    RegisterAnalysisCases();
    RegisterVideoCases();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
