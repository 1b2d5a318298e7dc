#include "study/setoptions.h"

#include "model/engine.h"
#include "model/memory.h"
#include "run/run.h"
#include "text/numbertext.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace soliton {

namespace {

// args with one value of sweep laid over them: a parameter's option added
// after the others, which overrides any before it; a start's value put in
// place of its field in the one option of that start among args.
std::vector<std::string> Override(std::vector<std::string> args, const Sweep& sweep, std::size_t value)
{
    if (!sweep.Start) {
        args.push_back("--" + std::string(sweep.Name) + "=" + sweep.Values[value]);
        return args;
    }
    const std::string option(sweep.Start->Option);
    std::vector<std::size_t> found; // where each such option's value stands
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size())
            found.push_back(++i);
        else if (args[i].starts_with(option + "="))
            found.push_back(i);
    }
    if (found.size() != 1)
        throw OptionError("--sweep " + std::string(sweep.Name) + " varies a value of " + option + ", so give " +
                          option + " exactly once among the options, not " + std::to_string(found.size()) + " times");
    std::string& arg = args[found.front()];
    const std::size_t start = arg.starts_with(option + "=") ? option.size() + 1 : 0;
    std::vector<std::string> fields;
    for (std::size_t from = start;;) {
        const std::size_t colon = arg.find(':', from);
        fields.push_back(arg.substr(from, colon - from));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    // A breather at rest may leave out its speed.
    if (sweep.Start->Field == fields.size())
        fields.emplace_back();
    if (sweep.Start->Field >= fields.size())
        throw OptionError("--sweep " + std::string(sweep.Name) + ": " + option + " " + Quoted(arg.substr(start)) +
                          " has no field " + std::to_string(sweep.Start->Field + 1) + " to vary");
    fields[sweep.Start->Field] = sweep.Values[value];
    std::string swept = arg.substr(0, start);
    for (std::size_t i = 0; i < fields.size(); ++i)
        swept += (i > 0 ? ":" : "") + fields[i];
    arg = swept;
    return args;
}

// "--sweep NAME=VALUE: ", which a refusal of that value starts with.
std::string SweptValue(const Sweep& sweep, std::size_t value)
{
    return "--sweep " + std::string(sweep.Name) + "=" + sweep.Values[value] + ": ";
}

std::string Megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// The options of args with one value of sweep laid over them; an option the
// value makes refused is refused naming the value.
RunOptions SweptOptions(const std::vector<std::string>& args, const Sweep& sweep, std::size_t value)
{
    try {
        return ParseRunnerArgs(Override(args, sweep, value));
    } catch (const OptionError& e) {
        throw OptionError(SweptValue(sweep, value) + e.what());
    }
}

} // namespace

RunOptions ParseRunnerArgs(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return ParseCommandLine(argv).Run;
}

RunOptions SetRunOptions(const std::vector<std::string>& args, const Grid& grid, std::int64_t set)
{
    std::vector<std::string> all = args;
    const std::vector<std::size_t> indices = grid.ValueIndices(set);
    for (std::size_t i = 0; i < indices.size(); ++i)
        all = Override(all, grid.Sweeps()[i], indices[i]);
    return ParseRunnerArgs(all);
}

void CheckSweepValues(const std::vector<std::string>& args, const Grid& grid)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    for (const Sweep& sweep : grid.Sweeps()) {
        for (std::size_t value = 0; value < sweep.Values.size(); ++value) {
            const RunOptions options = SweptOptions(args, sweep, value);
            try {
                BuildChain(*engine, options.Params);
            } catch (const ChainRefused& e) {
                throw OptionError(SweptValue(sweep, value) + e.what());
            }
        }
    }
    // A scheme refuses some rows and the other scheme's choice (symplectic
    // with the held drive, or with friction), and ends refuse some rows and
    // kinks (a ring of 2, a kink beyond the row's last pendulum), so each
    // set is checked whole once a scheme or the ends are swept.
    const bool schemeSwept = std::any_of(grid.Sweeps().begin(), grid.Sweeps().end(),
                                         [](const Sweep& sweep) { return IsSchemeSweep(sweep.Name); });
    if (!schemeSwept)
        return;
    for (std::int64_t set = 1; set <= grid.Count(); ++set) {
        try {
            SetRunOptions(args, grid, set);
        } catch (const OptionError& e) {
            std::string values;
            const std::vector<std::size_t> indices = grid.ValueIndices(set);
            for (std::size_t i = 0; i < indices.size(); ++i)
                values += (i > 0 ? ", " : "") + std::string(grid.Sweeps()[i].Name) + "=" +
                          grid.Sweeps()[i].Values[indices[i]];
            throw OptionError("--sweep: set " + std::to_string(set) + " (" + values + "): " + e.what());
        }
    }
}

void CheckSweepMemory(const std::vector<std::string>& args, const Grid& grid, std::int64_t jobs)
{
    const auto need = [](const RunOptions& options) {
        return static_cast<std::uint64_t>(std::max(options.Params.Count, 0)) * BytesPerPendulum(options.Precision);
    };
    std::uint64_t largest = need(ParseRunnerArgs(args));
    for (const Sweep& sweep : grid.Sweeps())
        for (std::size_t value = 0; value < sweep.Values.size(); ++value)
            largest = std::max(largest, need(SweptOptions(args, sweep, value)));
    const std::uint64_t together = static_cast<std::uint64_t>(std::min(jobs, grid.Count()));
    const std::uint64_t available = AvailableMemoryBytes();
    if (together > 1 && largest * together > available / 2)
        throw OptionError("--jobs: " + std::to_string(together) + " runs at once may need " +
                          Megabytes(largest * together) + " of memory between them; only half of the " +
                          Megabytes(available) + " free may be taken: give fewer --jobs");
}

} // namespace soliton
