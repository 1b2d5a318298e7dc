/*
 * Builds the runner's options for one parameter set of a study by appending one --NAME=VALUE
 * override per sweep to the study's own arguments and parsing them as the runner's command line.
 * CheckSweepValues builds the chain once for each swept value, so that a value the model refuses
 * is named before any run starts.
 */
#include "study/setoptions.h"

#include "model/engine.h"
#include "run/run.h"

#include <memory>

namespace {

std::string Override(const Sweep& sweep, std::size_t value)
{
    // Dereferences sweep.Parameter, so it serves only sweeps of a chain number, whose Parameter is
    // set; value indexes sweep.Values.
    return "--" + std::string(sweep.Parameter->Name) + "=" + sweep.Values[value];
}

} // namespace

RunOptions ParseRunnerArgs(const std::vector<std::string>& args)
{
    // The pointers stay valid while args lives, which covers the parse below.
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return ParseCommandLine(argv).Run;
}

RunOptions SetRunOptions(const std::vector<std::string>& args, const Grid& grid, std::int64_t set)
{
    std::vector<std::string> all = args;
    // Index i picks the value of sweep i in grid.Sweeps().
    const std::vector<std::size_t> indices = grid.ValueIndices(set);
    for (std::size_t i = 0; i < indices.size(); ++i)
        all.push_back(Override(grid.Sweeps()[i], indices[i]));
    return ParseRunnerArgs(all);
}

void CheckSweepValues(const std::vector<std::string>& args, const Grid& grid)
{
    // One engine serves every check; BuildChain initialises it again for each value.
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    for (const Sweep& sweep : grid.Sweeps()) {
        for (std::size_t value = 0; value < sweep.Values.size(); ++value) {
            // Each value is tried alone, the other sweeps left at the arguments' own values, so a
            // refusal names just that value.
            std::vector<std::string> one = args;
            one.push_back(Override(sweep, value));
            const RunOptions options = ParseRunnerArgs(one);
            try {
                BuildChain(*engine, options.Params);
            } catch (const ChainRefused& e) {
                // The message reads like "--sweep mass=0: " followed by the model's reason.
                throw OptionError("--sweep " + std::string(sweep.Parameter->Name) + "=" + sweep.Values[value] +
                                  ": " + e.what());
            }
        }
    }
}
