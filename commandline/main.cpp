// soliton-run: runs the chain without the window; see HelpText in options.cpp.

#include "csv/csvwriter.h"
#include "runner/exitstatus.h"
#include "runner/options.h"
#include "runner/progress.h"
#include "runner/runloop.h"
#include "study/studycommand.h"
#include "runner/theoryoutput.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include <unistd.h>

namespace {

int WriteCourse(const RunOptions& options)
{
    const bool ticks = options.Mode == Advance::Ticks;
    std::optional<Progress> progress;
    if (isatty(STDERR_FILENO))
        progress.emplace(stderr, ticks ? "ticks" : "steps", Progress::Clock::now());
    CsvWriter csv(stdout, options.Mode, options.Exact, options.State, options.Params.Count, options.Kinks);
    // A count the model refuses is reported by the run, before any map is due.
    std::optional<MapImage> map;
    if (!options.MapFile.empty() && options.Params.Count >= 1)
        map.emplace(options.Params.Count, MaxMapColumns);

    int status = 0;
    std::string message;
    try {
        RunChain(options, csv, progress ? &*progress : nullptr, map ? &*map : nullptr);
    } catch (const ChainRefused& e) {
        status = ExitUsage;
        message = e.what();
    } catch (const std::exception& e) {
        status = ExitFault;
        message = e.what();
    }
    if (progress)
        progress->Clear();
    if (status != 0)
        return Report(status, message);
    // The rows are written and flushed: the map comes last, so that a map
    // that cannot be written costs none of them.
    if (map) {
        try {
            map->Save(options.MapFile);
        } catch (const std::exception& e) {
            return Report(ExitFault, e.what());
        }
    }
    return 0;
}

int Theory(const ChainParams& params)
{
    try {
        WriteFigures(params, stdout, stderr);
    } catch (const std::invalid_argument& e) {
        return Report(ExitUsage, e.what());
    }
    return std::fflush(stdout) == 0 ? 0 : Report(ExitFault, "Cannot write the figures");
}

} // namespace

int main(int argc, char** argv)
{
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    if (const std::optional<int> status = RunStudyCommand(args))
        return *status;
    CommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const OptionError& e) {
        return Report(ExitUsage, e.what());
    }
    if (line.Help) {
        std::fputs((HelpText() + StudyHelpText()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : Report(ExitFault, "Cannot write the help text");
    }
    if (line.Theory)
        return Theory(line.Run.Params);
    return WriteCourse(line.Run);
}
