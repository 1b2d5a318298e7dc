/*
 * Dispatches soliton-run's study options: the help text, merging outputs, one summarised run, or a
 * sweep handed to SweepCommand. It returns nothing when no study option appears, so the runner
 * handles the command line itself. Failures become exit statuses here: option and input-file
 * errors exit as usage errors, while output and runtime failures exit as faults.
 */
#include "study/studycommand.h"

#include "files/csvwriter.h"
#include "runner/interruption.h"
#include "study/merge.h"
#include "runner/exitstatus.h"
#include "runner/runloop.h"
#include "runner/options.h"
#include "study/setoptions.h"
#include "study/studyoptions.h"
#include "study/summary.h"
#include "study/summaryfile.h"
#include "study/summaryrun.h"
#include "study/sweepcommand.h"
#include "model/threads.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace soliton {

namespace {

// --merge: the outputs at paths written as one.
int Merge(const std::vector<std::string>& paths)
{
    try {
        MergeSummaries(paths, stdout);
    } catch (const SummaryFileError& e) {
        // A file that cannot be read or merged exits as a usage error and a failed write as a
        // fault, as the help text lists for --merge.
        return Report(ExitUsage, e.what());
    } catch (const OutputError& e) {
        return Report(ExitFault, e.what());
    }
    return 0;
}

// --summary alone: one run in this process, its row on standard output.
int RunOne(const std::vector<std::string>& args)
{
    const RunOptions options = ParseRunnerArgs(args);
    // Refused before the run starts, so nothing is computed when the output cannot be written.
    if (const std::string refusal = UnwritableOutput(options); !refusal.empty())
        return Report(ExitUsage, refusal);
    if (const std::string note = DriveAtRestNote(options); !note.empty())
        std::fprintf(stderr, "soliton-run: %s\n", note.c_str());
    // A value of zero or less leaves the model's threads as they are.
    if (options.Threads > 0)
        SetModelThreads(options.Threads);
    Summary summary;
    // Kept alive across the run; the signal it records is read below through
    // Interruption::Signal().
    const Interruption interruption;
    try {
        summary = RunSummary(options);
    } catch (const ChainRefused& e) {
        return Report(ExitUsage, RefusalOfChain(options, e.what()));
    }
    // The row is printed whatever the run's end, before the exit status is chosen, so a faulted or
    // interrupted run still leaves its figures.
    std::printf("%s\n%s\n", SummaryHeader().c_str(), SummaryRow(summary, options.Exact).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Report(ExitFault, std::string("Cannot write the output: ") + std::strerror(errno));
    // Exits 128 plus the signal number, e.g. 130 for SIGINT (2), but only when the run did not end
    // "ok"; a run that finished despite a signal exits 0.
    if (Interruption::Signal() != 0 && summary.Ended != "ok")
        return Report(128 + Interruption::Signal(), summary.Ended);
    return summary.Ended == "ok" ? 0 : Report(ExitFault, summary.Ended);
}

} // namespace

std::optional<int> RunStudyCommand(std::span<const char* const> args)
{
    try {
        const StudyOptions study = SplitStudyOptions(args);
        if (study.Help) {
            std::fputs((HelpText() + StudyHelpText()).c_str(), stdout);
            return std::fflush(stdout) == 0 && std::ferror(stdout) == 0
                       ? 0
                       : Report(ExitFault, std::string("Cannot write the help text: ") + std::strerror(errno));
        }
        // No study option was met, so the command line is left to the runner.
        if (!study.Any)
            return std::nullopt;
        if (!study.Merge.empty())
            return Merge(study.Merge);
        // Companions need --sweep and --merge is handled above, so this is --summary alone.
        if (study.Sweeps.empty())
            return RunOne(study.RunnerArgs);
        SweepCommand sweep(study);
        return sweep.Run();
    } catch (const OptionError& e) {
        return Report(ExitUsage, e.what());
    } catch (const SummaryFileError& e) {
        return Report(ExitUsage, e.what());
    } catch (const OutputError& e) {
        return Report(ExitFault, e.what());
    } catch (const std::runtime_error& e) {
        return Report(ExitFault, e.what());
    }
}

} // namespace soliton
