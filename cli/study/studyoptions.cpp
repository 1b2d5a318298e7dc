/*
 * Separates a study's options from the runner's in one pass over the arguments. Each recognised
 * option is parsed and recorded, and everything else passes through in order to RunnerArgs. After
 * the pass, Check tests how the options combine: --merge stands alone, the companions need
 * --sweep, and --plot-y needs --plot. Course-shaping options are barred with --summary or --sweep,
 * and state-file options with --sweep. Each value is checked on its own as it is met; the runner's
 * options are not checked.
 */
#include "study/studyoptions.h"

#include "text/numbertext.h"
#include "runner/options.h"
#include "study/studyparameters.h"
#include "study/summary.h"

#include <string_view>

namespace soliton {

namespace {

// The runner's options that shape the course or replace the run, which have
// no meaning for a summary's one row per run.
constexpr std::string_view CourseOptions[] = {"--every", "--runs", "--state", "--kinks", "--map",
                                             "--theory", "--video", "--fps", "--size", "--view"};

// The runner's options of one run's state, which a sweep's many runs, set by
// set, cannot share.
constexpr std::string_view StateFileOptions[] = {"--start-from", "--save-state", "--save-state-at"};

// The most runs a study keeps going at once, each a process: more would
// only crowd the machine.
constexpr std::int64_t MaxJobs = 1024;

// The options that only make sense with --sweep.
constexpr std::string_view SweepCompanions[] = {"--jobs", "--part", "--resume", "--plot", "--plot-y"};

// Any study parameter qualifies, as does any summary column but ended and warning, which the
// refusal treats as not numeric.
bool IsPlotColumn(std::string_view column)
{
    if (FindStudyParameter(column))
        return true;
    for (const SummaryColumn& c : SummaryColumns())
        if (c.Name == column && column != "ended" && column != "warning")
            return true;
    return false;
}

class Splitter {
public:
    explicit Splitter(std::span<const char* const> args) : args(args) {}

    StudyOptions Split()
    {
        // i is a member so that Value and Merge can move it past the arguments they consume.
        for (i = 0; i < args.size(); ++i)
            Take(args[i]);
        Check();
        return study;
    }

private:
    void Take(std::string_view arg)
    {
        // Only the first '=' splits: "--sweep=a=1:2:3" gives the name "--sweep" and the value
        // "a=1:2:3".
        const std::size_t equals = arg.find('=');
        name = arg.substr(0, equals);
        // Reset so the previous argument's attached value is never taken for this one.
        attached.reset();
        if (equals != std::string_view::npos)
            attached = arg.substr(equals + 1);

        if (name == "--summary") {
            if (attached)
                throw OptionError("--summary takes no value, not " + Quoted(*attached));
            study.Summary = true;
        } else if (name == "--sweep") {
            study.Sweeps.push_back(ParseSweep(Value()));
        } else if (name == "--jobs") {
            study.Jobs = Count(Value());
            // Jobs is checked against MaxJobs as it is met, so the limit holds whatever else
            // follows.
            if (*study.Jobs > MaxJobs)
                throw OptionError("--jobs: " + std::to_string(*study.Jobs) + " processes at once is more than the " +
                                  std::to_string(MaxJobs) + " a study may start");
        } else if (name == "--part") {
            study.Share = ParsePart(Value());
        } else if (name == "--resume") {
            study.Resume = std::string(Value());
        } else if (name == "--plot") {
            study.Plot = std::string(Value());
        } else if (name == "--plot-y") {
            study.PlotY = std::string(Value());
            if (!IsPlotColumn(*study.PlotY))
                throw OptionError("--plot-y: " + Quoted(*study.PlotY) +
                                  " is not a numeric column of the summary, see --help");
        } else if (name == "--merge") {
            Merge();
        } else {
            // --help is flagged and also passed on, since the runner's help is printed with the
            // study's; it neither sets Any nor enters given.
            if (name == "--help")
                study.Help = true;
            study.RunnerArgs.emplace_back(arg);
            // Runner options return before given and Any, so they never count as study options.
            return;
        }
        // Every occurrence is recorded, repeats included, so Check can count them.
        given.emplace_back(name);
        study.Any = true;
    }

    std::string_view Value()
    {
        if (attached)
            return *attached;
        // The last argument, with nothing after it to serve as its value.
        if (i + 1 == args.size())
            throw OptionError(std::string(name) + " needs a value");
        // The next argument is taken even when it starts with "--".
        return args[++i];
    }

    std::int64_t Count(std::string_view text) const
    {
        return CountValue(name, text, 1);
    }

    // --merge FILE...: the files up to the next option.
    void Merge()
    {
        if (attached)
            study.Merge.emplace_back(*attached);
        // Stops at the first argument starting with "--". Example: "--merge a.csv b.csv --jobs 2"
        // takes both files, then --jobs is met as usual and Check refuses it.
        while (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--"))
            study.Merge.emplace_back(args[++i]);
        if (study.Merge.empty())
            throw OptionError("--merge needs the files to merge");
    }

    bool Given(std::string_view option) const
    {
        for (const std::string& g : given)
            if (g == option)
                return true;
        return false;
    }

    void Check() const
    {
        // Help skips every check, so --help works alongside any mix of options.
        if (study.Help)
            return;
        if (!study.Merge.empty()) {
            // given counts repeats, so "--merge a --merge b" is refused as well as --merge with
            // any other option.
            if (given.size() > 1 || !study.RunnerArgs.empty())
                throw OptionError("--merge takes the files to merge and no other option");
            return;
        }
        for (const std::string_view option : SweepCompanions)
            if (Given(option) && study.Sweeps.empty())
                throw OptionError(std::string(option) + " needs --sweep");
        if (study.PlotY && !study.Plot)
            throw OptionError("--plot-y needs --plot");
        // With neither --summary nor --sweep, the runner's options face no study restriction.
        if (!study.Summary && study.Sweeps.empty())
            return;
        for (const std::string& arg : study.RunnerArgs)
            for (const std::string_view option : CourseOptions)
                if (arg == option || arg.starts_with(std::string(option) + "="))
                    throw OptionError(std::string(option) + " has no meaning with --summary or --sweep, which "
                                                           "write one row per run instead of its course");
        if (study.Sweeps.empty())
            return;
        for (const std::string& arg : study.RunnerArgs)
            for (const std::string_view option : StateFileOptions)
                if (arg == option || arg.starts_with(std::string(option) + "="))
                    throw OptionError(std::string(option) +
                                      " belongs to one run, and a sweep makes many, each from the parameters and "
                                      "scheme of its set: use it with --summary or a course instead");
    }

    std::span<const char* const> args;
    std::size_t i = 0;
    std::string_view name;
    // Set but empty for "--plot=", whose value is then the empty text, not the next argument.
    std::optional<std::string_view> attached;
    std::vector<std::string> given; // the study's options met, by name
    StudyOptions study;
};

} // namespace

StudyOptions SplitStudyOptions(std::span<const char* const> args)
{
    return Splitter(args).Split();
}

} // namespace soliton
