// The C++ side of the Python package's benchmark: the run Chain(...).run()
// makes, driven from C++ in the same process as the Python that calls it.

#include "model/engine.h"
#include "model/threads.h"
#include "run/run.h"
#include "runner/options.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>

using namespace soliton;

namespace py = pybind11;

namespace {

// Builds the chain of soliton-run's options for precision, pendulums and
// ticks, and runs it through the one run with no receiver, the GIL released
// as the module releases it.
void RunTicks(const std::string& precision, int pendulums, int ticks, int threads)
{
    const std::vector<std::string> args{"--ticks", std::to_string(ticks), "--pendulums", std::to_string(pendulums),
                                        "--precision", precision};
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    const RunPlan plan = PlanOf(ParseCommandLine(pointers).Run);
    SetModelThreads(threads);
    const py::gil_scoped_release released;
    const std::unique_ptr<Engine> engine = MakeEngine(plan.Precision);
    Run(*engine, plan).CarryOut();
}

} // namespace

PYBIND11_MODULE(soliton_bench_driver, m)
{
    m.def("run_ticks", RunTicks, py::arg("precision"), py::arg("pendulums"), py::arg("ticks"), py::arg("threads"));
}
