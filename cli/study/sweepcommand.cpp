/*
 * Runs a parameter sweep of the chain, one process per set. The constructor checks the memory,
 * every swept value, the plot's path and any earlier output to resume from, and fixes the list of
 * sets this share runs. Run starts sets in a JobPool up to the job count, turns each outcome into
 * a CSV row and hands it to OrderedRows, which writes the rows in set order under a header of
 * "set," and the summary's columns. A set whose process left no usable row still gets a row, built
 * from its options with the failure as its ended field. Resume checks an earlier output against
 * this sweep's parameters and settings and drops the sets it already finished; with a plot, their
 * rows are kept for it.
 */
#include "study/sweepcommand.h"
#include "files/wholefile.h"

#include "study/jobpool.h"
#include "text/numbertext.h"
#include "study/orderedrows.h"
#include "study/plot.h"
#include "study/plotrows.h"
#include "runner/exitstatus.h"
#include "runner/options.h"
#include "study/setoptions.h"
#include "study/studyprogress.h"
#include "study/summary.h"
#include "study/summaryrun.h"
#include "model/threads.h"
#include "run/plan.h"
#include "study/summaryfile.h"
#include "study/studyparameters.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace soliton {

namespace {

// The cores this process may run on, as the system or a cluster's scheduler
// allows it.
std::int64_t AvailableCores()
{
    // The affinity mask can be narrower than the online processors, for instance under a
    // scheduler's CPU set; if the call fails, the online count is used. Both are kept at least 1,
    // so the job count never falls to zero.
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// The header of a sweep's output: the summary's, after the set.
std::string StudyHeader()
{
    // DifferingSetting finds its columns by name in this line, and Resume accepts only a file
    // whose header equals it exactly.
    return "set," + SummaryHeader();
}

// The row of a set whose run left no row of its own.
std::string FailedRow(std::int64_t set, const RunOptions& options, const std::string& message, bool exact)
{
    // Only the settings columns are filled, so a failed set still shows its parameters,
    // integrator, drive, ends and start; the rest keep Summary's defaults, and Ended carries the
    // reason in place of "ok".
    Summary summary;
    summary.Params = options.Params;
    summary.Method = options.Method;
    summary.Ends = options.Ends;
    summary.Start = StartColumn(options);
    summary.Ended = message;
    return std::to_string(set) + "," + SummaryRow(summary, exact);
}

// What a run left, as a row; faulted is set unless it ended ok.
std::string OutcomeRow(const JobOutcome& outcome, const RunOptions& options, bool exact, bool& faulted)
{
    // The process's own row is used only when it exited normally with 0 or ExitFault and printed
    // text; ExitFault keeps the row but counts the set as faulted.
    faulted = true;
    const int status = outcome.WaitStatus;
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == ExitFault) &&
        !outcome.Text.empty()) {
        faulted = WEXITSTATUS(status) != 0;
        return outcome.Text;
    }
    // Otherwise the row is built here: for JobPool::ExceptionStatus the process's text is the
    // message, and any other ending is reported by its status.
    std::string message;
    if (WIFEXITED(status) && WEXITSTATUS(status) == JobPool::ExceptionStatus)
        message = outcome.Text;
    else
        message = "The run ended with status " + std::to_string(WEXITSTATUS(status)) + " and no row";
    return FailedRow(outcome.Set, options, message, exact);
}

// The simulated time a run of options that ends ok stops at, s; none for a
// run from a saved state by ticks or steps, which go on from its time.
std::optional<long double> PlannedEndTime(const RunOptions& options)
{
    const RunPlan plan = PlanOf(options);
    if (plan.Mode == Advance::Time)
        return plan.EndTime;
    // A run from a saved state goes on from that state's time, which the plan does not give, so no
    // end is predicted.
    if (plan.Start)
        return std::nullopt;
    // Ticks are turned into steps: 100 ticks of 50 steps each at Dt 0.01 give 5000 steps and an
    // end at 50 s.
    const long double steps = plan.Mode == Advance::Steps ? plan.Length : static_cast<long double>(plan.Length) * plan.TickSteps;
    return steps * plan.Params.Dt;
}

// The first setting that shapes set's row in which a row of an output
// differs from this sweep's, as "the integrator is rkn4 there, classic
// here"; empty when they agree. A row that did not end ok is not judged by
// the time it stopped at.
std::string DifferingSetting(const std::string& line, const RunOptions& options)
{
    // A line that cannot be split into fields is not judged here and yields no difference.
    std::vector<std::string> fields;
    try {
        fields = CsvFields(line);
    } catch (const std::invalid_argument&) {
        return {};
    }
    Summary expected;
    expected.Params = options.Params;
    expected.Method = options.Method;
    expected.Ends = options.Ends;
    expected.Start = StartColumn(options);
    // values lacks the leading set column that header has, hence values[i - 1] below: a column at
    // header index 5 is values[4].
    const std::vector<SummaryValue> values = SummaryValues(expected);
    const std::vector<std::string> header = CsvFields(StudyHeader());
    // The index of name in the study header, with set at 0; header.size() when the name is absent.
    const auto field = [&](std::string_view name) -> std::size_t {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    // Compared in this order, and the first mismatch is the one reported; a column the line does
    // not have is not compared.
    for (const std::string_view name : {"integrator", "drive", "ends", "start"}) {
        const std::size_t i = field(name);
        const std::string& here = std::get<std::string>(values[i - 1]);
        if (i < fields.size() && fields[i] != here)
            return "the " + std::string(name) + " is " + Quoted(fields[i]) + " there, " + Quoted(here) + " here";
    }
    const std::size_t ended = field("ended");
    const std::size_t endTime = field("end-time");
    const std::optional<long double> planned = PlannedEndTime(options);
    // The time is judged only when an end is predicted, both columns exist and the row ended "ok",
    // since a run that did not end ok may stop early.
    if (planned && endTime < fields.size() && ended < fields.size() && fields[ended] == "ok") {
        long double recorded = 0;
        try {
            recorded = std::stold(fields[endTime]);
        } catch (const std::exception&) {
            return "the end-time " + Quoted(fields[endTime]) + " there is not a time";
        }
        // Half a step of slack: with Dt 0.01 and a planned 50 s, 50.004 passes and 50.006 differs.
        // The negated comparison also counts a NaN as differing.
        if (!(std::fabs(recorded - *planned) <= options.Params.Dt / 2))
            return "the run ended at " + ShortestText(recorded, options.Params.Dt / 4) + " s there, at " +
                   ShortestText(*planned, options.Params.Dt / 4) +
                   " s here (--ticks, --steps, --time or dt differ)";
    }
    return {};
}

} // namespace

// study and args are references, so the StudyOptions must outlive this command. Every check runs
// here, before any set starts.
SweepCommand::SweepCommand(const StudyOptions& study)
    : study(study), args(study.RunnerArgs), exact(ParseRunnerArgs(args).Exact), grid(study.Sweeps)
{
    // The memory check takes the job count, as that many sets run at once.
    CheckSweepMemory(args, grid, study.Jobs.value_or(AvailableCores()));
    CheckSweepValues(args, grid);
    if (study.Plot) {
        // The first sweep is the plot's horizontal axis, so it must be a number of the chain.
        if (!grid.Sweeps().front().Parameter)
            throw OptionError("--plot: the first --sweep, " + std::string(grid.Sweeps().front().Name) +
                              ", is not a parameter of the chain to plot along; give a sweep of one first");
        CheckPlotPath(*study.Plot);
    }
    // Resume comes after, since it removes finished sets from this list.
    sets = SetsOfPart(grid.Count(), study.Share);
    if (study.Resume)
        Resume(*study.Resume);
}

int SweepCommand::Run()
{
    // Said once for the sweep, however many of its sets it concerns.
    std::string note;
    // Only the last note's text is kept and the count says how many sets gave one, so the note is
    // printed once, not once per set.
    std::int64_t noted = 0;
    for (const std::int64_t set : sets)
        if (std::string said = DriveAtRestNote(SetRunOptions(args, grid, set)); !said.empty()) {
            note = std::move(said);
            ++noted;
        }
    if (noted > 0)
        std::fprintf(stderr, "soliton-run: in %lld of the %zu sets run, %s\n", static_cast<long long>(noted),
                     sets.size(), note.c_str());
    std::printf("%s\n", StudyHeader().c_str());
    // Flushed before any job starts, so the header leads the output.
    std::fflush(stdout);
    // OrderedRows holds a row that arrives early and writes it once the rows of all sets before it
    // in sets are written.
    OrderedRows ordered(stdout, sets);
    std::optional<StudyProgress> progress;
    if (isatty(STDERR_FILENO))
        progress.emplace(stderr, StudyProgress::Clock::now());

    const std::int64_t jobs = study.Jobs.value_or(AvailableCores());
    // The sets already spread over the cores: each runs on one thread unless
    // --threads asks for more (the same for every set).
    const int threads = ParseRunnerArgs(args).Threads;
    // Every set runs with the same thread count: 1 unless --threads asks for more.
    SetModelThreads(threads > 0 ? threads : 1);
    int interrupted = 0;
    std::int64_t done = 0;
    std::int64_t faulted = 0;
    {
        JobPool pool;
        std::size_t next = 0;
        // Each pass fills the pool up to jobs, then takes whatever outcomes Wait returns; it ends
        // when every set has started and none runs, or at an interruption.
        while (!pool.Interrupted() && (next < sets.size() || pool.Running() > 0)) {
            try {
                while (next < sets.size() && static_cast<std::int64_t>(pool.Running()) < jobs)
                    Start(pool, sets[next++]);
            } catch (const std::runtime_error&) {
                // No more threads: what has finished is kept, as when
                // interrupted, before the failure is reported.
                pool.EndAll();
                if (progress)
                    progress->Clear();
                ordered.WriteHeld();
                throw;
            }
            for (const JobOutcome& outcome : pool.Wait()) {
                bool fault = false;
                // The set's options are needed again to build a row for a run that left none.
                std::string row = OutcomeRow(outcome, SetRunOptions(args, grid, outcome.Set), exact, fault);
                faulted += fault ? 1 : 0;
                ++done;
                if (study.Plot)
                    plotted.push_back({outcome.Set, row});
                if (progress)
                    progress->Clear();
                ordered.Add(outcome.Set, std::move(row));
                if (progress)
                    progress->Update(StudyProgress::Clock::now(), done, static_cast<std::int64_t>(sets.size()),
                                     faulted);
            }
        }
        // Holds the signal's number, 0 when none came.
        interrupted = pool.Interrupted();
        pool.EndAll();
    }
    if (progress)
        progress->Clear();
    if (interrupted) {
        // The held rows are written so the output keeps every finished set for --resume; the
        // status follows the 128 plus signal convention, 130 for SIGINT.
        ordered.WriteHeld();
        return Report(128 + interrupted, "Interrupted by SIG" + std::string(sigabbrev_np(interrupted)) + " after " +
                                             std::to_string(done) + " of " + std::to_string(sets.size()) +
                                             " sets; --resume with this output runs the rest");
    }
    int status = 0;
    // Faulted runs set the status yet the plot is still drawn; a plot that fails then reports its
    // own error with ExitFault.
    if (faulted > 0)
        status = Report(ExitFault, std::to_string(faulted) + " of " + std::to_string(sets.size()) +
                                       " runs did not end ok; their rows say why");
    if (study.Plot) {
        try {
            WritePlot(StudyPlotData(grid, study.PlotY.value_or("kink-speed"), plotted), *study.Plot);
        } catch (const PlotError& e) {
            status = Report(ExitFault, e.what());
        }
    }
    return status;
}

void SweepCommand::Start(JobPool& pool, std::int64_t set)
{
    const bool exactNumbers = exact;
    // The options, the set and a copy of exact are captured by value, and this is not captured, so
    // the job needs nothing of this object. The status it reports is what OutcomeRow reads to
    // count a fault.
    pool.Start(set, [options = SetRunOptions(args, grid, set), set, exactNumbers] {
        const Summary summary = RunSummary(options);
        return JobReport{std::to_string(set) + "," + SummaryRow(summary, exactNumbers),
                         summary.Ended == "ok" ? 0 : ExitFault};
    });
}

void SweepCommand::CheckPlotPath(const std::string& path)
{
    if (!path.ends_with(".png"))
        throw OptionError("--plot: " + Quoted(path) + " does not name a .png file");
    const std::size_t slash = path.rfind('/');
    // The folder is the text before the last slash: "out/a.png" gives "out", "a.png" gives "." and
    // "/a.png" gives "/".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (access(folder.c_str(), W_OK) != 0)
        throw OptionError("--plot: cannot write in " + folder + ": " + std::strerror(errno));
    try {
        CheckWritable(path);
    } catch (const WriteError& e) {
        throw OptionError("--plot: cannot write " + Quoted(path) + ": " + e.what());
    }
}

void SweepCommand::Resume(const std::string& path)
{
    // "--resume f > f": the shell has emptied the file before the sweep began;
    // "--resume f >> f": the rest would be written into the file being read.
    struct stat output {};
    struct stat resumed {};
    // The same device and inode mean standard output is the resumed file; this is checked before
    // reading it, since after ">" it is already empty.
    if (fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &resumed) == 0 && output.st_dev == resumed.st_dev &&
        output.st_ino == resumed.st_ino) {
        const int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags >= 0 && (flags & O_APPEND) != 0)
            throw SummaryFileError(path + ": it is this sweep's standard output too, appended to (>>): the rest "
                                          "would follow its own header in the file it resumes; write the rest to "
                                          "another file and --merge the two");
        throw SummaryFileError(path + ": it is this sweep's standard output too, which the shell emptied before "
                                      "the sweep began; write the rest to another file and --merge the two");
    }
    const SummaryFile file = ReadSummaryFile(path, true);
    // The cut line's set has no row among Rows, so it stays in sets.
    if (file.CutLine != 0)
        std::fprintf(stderr, "soliton-run: %s: line %lld was cut off and is left out; its set runs again\n",
                     path.c_str(), static_cast<long long>(file.CutLine));
    if (file.Header != StudyHeader())
        throw SummaryFileError(path + ": its columns are not those of a sweep's output");
    std::set<std::int64_t> finished;
    for (const SetRow& row : file.Rows) {
        if (row.Set > grid.Count())
            throw SummaryFileError(path + ": set " + std::to_string(row.Set) + " is not among the " +
                                   std::to_string(grid.Count()) + " sets of this sweep");
        const ChainParams params = SetRunOptions(args, grid, row.Set).Params;
        // Compared as text: the row must begin with its set and this sweep's parameter fields for
        // that set.
        if (!row.Line.starts_with(std::to_string(row.Set) + "," + ParameterFields(params) + ","))
            throw SummaryFileError(path + ": the parameters of set " + std::to_string(row.Set) +
                                   " differ from this sweep's; it is the output of another sweep");
        // Such a set is neither checked nor marked finished, so it stays in sets and runs again.
        if (RunDidNotFinish(row))
            continue;
        if (const std::string differing = DifferingSetting(row.Line, SetRunOptions(args, grid, row.Set));
            !differing.empty())
            throw SummaryFileError(path + ": set " + std::to_string(row.Set) + " was run with other settings: " +
                                   differing + "; it is the output of another study");
        finished.insert(row.Set);
        if (study.Plot)
            plotted.push_back(row);
    }
    // Removes the finished sets and keeps the rest in their order.
    std::erase_if(sets, [&](std::int64_t set) { return finished.contains(set); });
}

} // namespace soliton
