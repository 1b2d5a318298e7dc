/*
 * Turns soliton-run's arguments into a CommandLine: the help or theory request, or the RunOptions
 * of a course. ParseCommandLine walks the arguments once, taking each value either after = or from
 * the next argument. It records the chain's texts, modes and enum choices aside and settles them
 * only after the loop, over the setup file or the defaults, so an option counts wherever it
 * stands. The checks then run in a fixed order: theory, video, length, state file, dt, chain,
 * scheme and ends, planned ticks, starts, play, saves and the map. CountValue, PlanOf,
 * RowsWritten, IsRowWritten and UnwritableOutput also serve the runner after parsing.
 */
#include "runner/options.h"

#include "files/wholefile.h"
#include "model/chain.h"
#include "text/numbertext.h"
#include "text/parameters.h"
#include "setup/setup.h"
#include "runner/startoptions.h"
#include "state/statefile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include <sched.h>

namespace soliton {

namespace {

// Every number on the command line and in a setup read here is converted with a point as its
// separator, whatever the locale, as the help text promises.
constexpr char DecimalPoint = '.';

// The texts and check box the chain starts from: the setup file's when one is
// given, else the window's starting texts and a clear check box.
Setup StartingSetup(const std::optional<std::string>& setupFile)
{
    // A setup file that cannot be read becomes an OptionError, so Main reports it with the usage
    // status like any bad option.
    if (setupFile) {
        try {
            return ReadSetupFile(*setupFile);
        } catch (const SetupError& e) {
            throw OptionError(e.what());
        }
    }
    // Without a file, each text takes its field's DefaultText; the check box and the other Setup
    // members keep their default-constructed values.
    Setup setup;
    for (std::size_t i = 0; i < setup.Texts.size(); ++i)
        setup.Texts[i] = ParameterFields[i].DefaultText;
    return setup;
}

// The parameter field whose option is name, or null for any other text.
const ParameterField* FindParameterOption(std::string_view name)
{
    // Only a name that begins with -- can match: --dt finds the field whose Key is dt, while dt or
    // -dt return null.
    for (const ParameterField* field : OptionFields())
        if (name.starts_with("--") && name.substr(2) == field->Key)
            return field;
    return nullptr;
}

// The text of a parameter, refused here so that the message can name the
// option; ReadChainParams converts the same text again later.
void CheckParameterText(const ParameterField& field, std::string_view text)
{
    // A field with a Member is read as a real number, one without as a 32-bit integer; the
    // converted value is thrown away, and only a refusal matters here.
    try {
        if (field.Member)
            TextToExtended(text, DecimalPoint);
        else
            TextToInt32(text);
    } catch (const ConversionError& e) {
        throw OptionError("--" + std::string(field.Key) + ": " + e.what());
    }
}

// The options that only say how to run the chain or what to write of it, which
// --theory, running nothing, has no use for.
constexpr std::string_view RunOnlyOptions[] = {"--ticks", "--steps", "--time", "--every", "--runs", "--state",
                                               "--exact", "--kinks", "--map", "--kink", "--antikink",
                                               "--drive-again-at", "--threads", "--integrator", "--drive",
                                               "--ends", "--breather", "--normal-mode", "--wave-packet", "--thermal",
                                               "--profile", "--video", "--fps", "--size", "--view", "--start-from",
                                               "--save-state", "--save-state-at"};

// The options that only shape the video of --video.
constexpr std::string_view VideoCompanions[] = {"--fps", "--size", "--view"};

// The frames' size of --size: WIDTHxHEIGHT in pixels, each side within
// MinVideoSide ... MaxVideoSide.
std::pair<int, int> VideoSizeValue(std::string_view text)
{
    // Either x or X splits the text at its first occurrence, so 1920x1080 gives 1920 by 1080; a
    // second x stays in the height's text, where CountValue refuses it.
    const std::size_t by = text.find_first_of("xX");
    if (by == std::string_view::npos)
        throw OptionError("--size: " + Quoted(text) + " is not a size: give WIDTHxHEIGHT in pixels, as 1920x1080");
    // Each side is counted and range-checked on its own, so the message of a bad side still quotes
    // only that side's text.
    const std::int32_t width = CountValue("--size", text.substr(0, by), MinVideoSide, MaxVideoSide);
    const std::int32_t height = CountValue("--size", text.substr(by + 1), MinVideoSide, MaxVideoSide);
    return {width, height};
}

// The options that set what --start-from takes from its state file.
constexpr std::string_view StateOptions[] = {"--setup", "--precision", "--integrator", "--drive", "--max-angle-mode",
                                             "--full-turn-mode", "--kink", "--antikink", "--ends",
                                             "--breather", "--normal-mode", "--wave-packet",
                                             "--thermal", "--profile"};

// A time for a message: up to 10 significant digits, as large as it was given.
std::string Seconds(long double time)
{
    // %.10Lg drops trailing zeros and uses an exponent only for large or small values: 2.5 prints
    // as 2.5 and 1e12 as 1e+12.
    char text[48];
    std::snprintf(text, sizeof text, "%.10Lg", time);
    return text;
}

// A --save-state-at value, T:FILE: the time as --time takes it, then the file.
StateSave StateSaveValue(std::string_view text)
{
    // The first colon splits, so 5:a:b saves to the file a:b; a colon at the end, as in 5:, leaves
    // no file name and is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon + 1 == text.size())
        throw OptionError("--save-state-at needs the time and the file as T:FILE, not " + Quoted(text));
    StateSave save;
    long double time = 0;
    try {
        time = TextToExtended(text.substr(0, colon), DecimalPoint);
    } catch (const ConversionError& e) {
        throw OptionError(std::string("--save-state-at: ") + e.what());
    }
    // Written as !(time >= 0) so that a NaN, for which every comparison is false, is refused too;
    // isfinite refuses an infinite time.
    if (!(time >= 0) || !std::isfinite(time))
        throw OptionError("--save-state-at: " + Quoted(text.substr(0, colon)) +
                          " s is not a time a run can reach: give 0 or more seconds");
    save.Time = time;
    save.File = text.substr(colon + 1);
    return save;
}

// Lays the state of options.StartFile over options (LayStateOver). Refuses
// a file that cannot be read.
void StartFromState(RunOptions& options)
{
    // A state file that cannot be read is reported under --start-from; one that can be read lays
    // its state over the options.
    SavedState saved;
    try {
        saved = ReadStateFile(options.StartFile);
    } catch (const StateFileError& e) {
        throw OptionError(std::string("--start-from: ") + e.what());
    }
    LayStateOver(options, std::move(saved));
}

// The simulated time of --time, in seconds: a number of the window's form,
// not below zero and finite.
long double EndTimeValue(std::string_view text)
{
    long double time = 0;
    try {
        time = TextToExtended(text, DecimalPoint);
    } catch (const ConversionError& e) {
        throw OptionError(std::string("--time: ") + e.what());
    }
    // The same test as for --save-state-at: a NaN or a negative or infinite time is refused with
    // the text as it was typed.
    if (!(time >= 0) || !std::isfinite(time))
        throw OptionError("--time: " + Quoted(text) + " s is not a time a run can reach: give 0 or more seconds");
    return time;
}

// One argument split at its first '=' into the option's name and the value
// written with it.
struct Argument {
    std::string_view Name;
    std::optional<std::string_view> Attached;

    // --time=5 gives the name --time with 5 attached, --time alone leaves nothing attached so the
    // next argument is taken, and --time= attaches an empty value rather than none.
    explicit Argument(std::string_view arg)
    {
        const std::size_t equals = arg.find('=');
        Name = arg.substr(0, equals);
        if (equals != std::string_view::npos)
            Attached = arg.substr(equals + 1);
    }
};

} // namespace

// Times to drive again or to save that lie more than half a step before the state's own time would
// never come, so they are refused. Half a step matches how a run is taken to reach a time: with
// the state at 2 s and dt 0.01, 1.996 s is kept and 1.994 s refused.
void LayStateOver(RunOptions& options, SavedState saved)
{
    const EngineState& state = saved.Engine;
    for (const long double time : options.Play.DriveAgainTimes)
        if (time < state.Time - state.Params.Dt / 2)
            throw OptionError("--drive-again-at: " + Seconds(time) + " s is before the time of the state started from, " +
                              Seconds(state.Time) + " s");
    for (const StateSave& save : options.StateSaves)
        if (save.Time < state.Time - state.Params.Dt / 2)
            throw OptionError("--save-state-at: " + Seconds(save.Time) +
                              " s is before the time of the state started from, " + Seconds(state.Time) + " s, so " +
                              Quoted(save.File) + " would never be written at that time");
    // The file's own drive-again times are appended after the command line's; nothing here sorts
    // them or removes duplicates.
    options.Play.DriveAgainTimes.insert(options.Play.DriveAgainTimes.end(), saved.DriveAgainTimes.begin(),
                                        saved.DriveAgainTimes.end());
    // From here the state's parameters, precision, method and ends replace whatever the setup and
    // options gave. Start then holds the engine state as a shared const pointer that every plan
    // made by PlanOf refers to.
    options.Params = state.Params;
    options.Precision = state.Precision;
    options.Method = state.Method;
    options.Ends = state.Ends;
    options.Start = std::make_shared<const EngineState>(std::move(saved.Engine));
}

CommandLine ParseCommandLine(std::span<const char* const> args)
{
    CommandLine line;
    RunOptions& run = line.Run;
    // What the command line sets, laid over the setup file once it is read,
    // so that an option counts wherever it stands beside --setup.
    std::array<std::optional<std::string>, ParameterFields.size()> texts;
    // These choices are kept aside and settled after the loop, once the setup file is known, so
    // that a command-line value wins over the setup's wherever it stands.
    std::optional<std::string_view> modeOption;
    std::optional<std::string> setupFile;
    std::optional<std::string_view> lengthOption;
    std::optional<Precision> precisionOption;
    std::optional<Integrator> integratorOption;
    std::optional<Drive> driveOption;
    std::optional<Ends> endsOption;

    std::optional<std::string> runOption; // the first option that only a run reads
    std::optional<std::string> videoCompanion; // the first option that shapes the video
    std::optional<std::string> stateOption; // the first option that sets what a state file holds

    // Each round handles one option; an option that takes a value may consume the next argument
    // too, through value().
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Every argument must be an option: a bare word is refused, including a second value given
        // after an option that already took one.
        if (!arg.starts_with("--"))
            throw OptionError("Unexpected argument " + Quoted(arg) + ": options start with --, see --help");
        const Argument option(arg);
        const std::string name(option.Name);
        // value() returns the attached text or the next argument. When it takes the next argument
        // it advances i, so the loop does not read that argument again as an option; at the end of
        // the list it refuses the option.
        const auto value = [&]() -> std::string_view {
            if (option.Attached)
                return *option.Attached;
            if (i + 1 == args.size())
                throw OptionError(name + " needs a value");
            return args[++i];
        };
        // flag() refuses an attached value such as --state=1; a word after a flag is not consumed
        // here, so the next round refuses it as an unexpected argument.
        const auto flag = [&] {
            if (option.Attached)
                throw OptionError(name + " takes no value, not " + Quoted(*option.Attached));
        };

        // --help returns at once: the arguments after it are never read, though those before it
        // have already been checked.
        if (name == "--help") {
            flag();
            line.Help = true;
            return line;
        }
        // The first option of each group is remembered only to name it in a later refusal; any
        // parameter option, --dt for one, also counts as a state option, which --start-from
        // refuses.
        if (!runOption && std::find(std::begin(RunOnlyOptions), std::end(RunOnlyOptions), name) != std::end(RunOnlyOptions))
            runOption = name;
        if (!videoCompanion &&
            std::find(std::begin(VideoCompanions), std::end(VideoCompanions), name) != std::end(VideoCompanions))
            videoCompanion = name;
        if (!stateOption && (std::find(std::begin(StateOptions), std::end(StateOptions), name) != std::end(StateOptions) ||
                             FindParameterOption(name)))
            stateOption = name;
        // Repeating the same length option is allowed and its last value wins; giving two
        // different ones is refused.
        if (name == "--ticks" || name == "--steps" || name == "--time") {
            if (lengthOption && *lengthOption != option.Name)
                throw OptionError("Only one of --ticks, --steps and --time can be given, not both " +
                                  std::string(*lengthOption) + " and " + name);
            lengthOption = option.Name;
            if (name == "--time") {
                run.Mode = Advance::Time;
                run.EndTime = EndTimeValue(value());
            } else {
                run.Mode = name == "--ticks" ? Advance::Ticks : Advance::Steps;
                // The length may be 0, whereas --every, --runs and --threads start at 1.
                run.Length = CountValue(name, value(), 0);
            }
        } else if (name == "--integrator") {
            // A parser's own message is replaced by one that quotes the text and lists the
            // accepted words.
            const std::string_view text = value();
            try {
                integratorOption = ParseIntegrator(text);
            } catch (const std::invalid_argument&) {
                throw OptionError("--integrator: " + Quoted(text) + " is none of classic, rkn4 and symplectic");
            }
        } else if (name == "--drive") {
            const std::string_view text = value();
            try {
                driveOption = ParseDrive(text);
            } catch (const std::invalid_argument&) {
                throw OptionError("--drive: " + Quoted(text) + " is neither held nor exact");
            }
        } else if (name == "--ends") {
            const std::string_view text = value();
            try {
                endsOption = ParseEnds(text);
            } catch (const std::invalid_argument&) {
                throw OptionError("--ends: " + Quoted(text) +
                                  " is none of FIRST-LAST (FIRST driven, free or fixed; LAST free or fixed) and ring");
            }
        } else if (name == "--every") {
            // --every starts at 1 because RowsWritten and IsRowWritten divide and take remainders
            // by it, and 0 would divide by zero.
            run.Every = CountValue(name, value(), 1);
        } else if (name == "--runs") {
            run.Runs = CountValue(name, value(), 1);
        } else if (name == "--state") {
            flag();
            run.State = true;
        } else if (name == "--exact") {
            flag();
            run.Exact = true;
        } else if (name == "--precision") {
            const std::string_view text = value();
            try {
                precisionOption = ParsePrecision(text);
            } catch (const std::invalid_argument&) {
                throw OptionError("--precision: " + Quoted(text) + " is neither extended nor double");
            }
        } else if (name == "--threads") {
            // MaxThreads caps the count at four threads per processor this process may run on.
            run.Threads = CountValue(name, value(), 1, MaxThreads());
        } else if (name == "--theory") {
            flag();
            line.Theory = true;
        } else if (name == "--kinks") {
            flag();
            run.Kinks = true;
        } else if (name == "--map") {
            // --map= or an empty next argument is refused here; whether the file can be written is
            // checked later, by UnwritableOutput.
            const std::string_view file = value();
            if (file.empty())
                throw OptionError("--map needs a file name");
            run.MapFile = file;
        } else if (name == "--video") {
            const std::string_view file = value();
            if (file.empty())
                throw OptionError("--video needs a file name");
            // The format comes from the file name's ending, so an unknown ending is refused while
            // the command line is read, before any run starts.
            try {
                run.Video.Format = VideoFormatOfPath(std::string(file));
            } catch (const std::invalid_argument& e) {
                throw OptionError(std::string("--video: ") + e.what());
            }
            run.Video.File = file;
        } else if (name == "--fps") {
            // Frames per second are limited to 1 to 120, the range the help text gives.
            run.Video.FramesPerSecond = CountValue(name, value(), 1, 120);
        } else if (name == "--size") {
            std::tie(run.Video.Width, run.Video.Height) = VideoSizeValue(value());
        } else if (name == "--view") {
            // Only the exact words fit and typed are accepted; the comparison is case-sensitive.
            const std::string_view text = value();
            if (text == "fit")
                run.Video.View = VideoView::Fit;
            else if (text == "typed")
                run.Video.View = VideoView::Typed;
            else
                throw OptionError("--view: " + Quoted(text) + " is neither fit nor typed");
        } else if (name == "--kink" || name == "--antikink") {
            // Kink placements, starts and drive-again times may repeat, each adding an entry; they
            // are checked against the chain only after the loop, once the parameters are known.
            run.Play.Placements.push_back(ParseKinkOption(name, value()));
        } else if (IsStartOption(name)) {
            run.Starts.push_back(ParseStartOption(name, value()));
        } else if (name == "--drive-again-at") {
            run.Play.DriveAgainTimes.push_back(ParseDriveAgainTime(value()));
        } else if (name == "--max-angle-mode" || name == "--full-turn-mode") {
            // Giving the same mode flag twice is allowed; giving both is refused, whichever comes
            // first.
            flag();
            if (modeOption && *modeOption != option.Name)
                throw OptionError("--max-angle-mode and --full-turn-mode cannot be used together");
            modeOption = option.Name;
        } else if (name == "--start-from") {
            // Only one state file can be given, since it sets the whole chain.
            if (!run.StartFile.empty())
                throw OptionError("--start-from can be given only once");
            run.StartFile = value();
            if (run.StartFile.empty())
                throw OptionError("--start-from needs a file name");
        } else if (name == "--save-state") {
            // A repeated --save-state overwrites the file name, so the last one given is used.
            run.SaveStateFile = value();
            if (run.SaveStateFile.empty())
                throw OptionError("--save-state needs a file name");
        } else if (name == "--save-state-at") {
            run.StateSaves.push_back(StateSaveValue(value()));
        } else if (name == "--setup") {
            if (setupFile)
                throw OptionError("--setup can be given only once");
            setupFile = value();
        } else if (const ParameterField* parameter = FindParameterOption(name)) {
            const std::string_view text = value();
            CheckParameterText(*parameter, text);
            texts[FieldIndex(*parameter)] = text;
        } else {
            // Anything left is refused, including a known option written with a single dash or
            // with a different case.
            throw OptionError("Unknown option " + Quoted(name) + ", see --help");
        }
    }

    // Checked after the loop, so --setup s --start-from f is refused in either order.
    if (!run.StartFile.empty() && stateOption)
        throw OptionError("--start-from takes the chain, its precision, integrator and drive from the state file, "
                          "so " + *stateOption + " cannot be given with it");
    // The setup file is read only now, and every text given on the command line replaces its own.
    // For example, --dt 0.001 --setup s runs s with dt 0.001 even though --dt came first.
    Setup setup = StartingSetup(setupFile);
    run.SetupFile = setupFile.value_or("");
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i])
            setup.Texts[i] = *texts[i];
    // A mode flag overrides the setup's check box; without one, the setup's choice, or the default
    // clear box, stands.
    if (modeOption)
        setup.UseMaxAngle = *modeOption == "--max-angle-mode";
    // Every text is converted again here, including the setup's own, which CheckParameterText
    // never saw.
    run.Params = ReadChainParams(setup.Texts, setup.UseMaxAngle, DecimalPoint);
    run.Precision = precisionOption.value_or(setup.Precision);
    // --theory stops once the chain is read. The length, state file and run checks below are
    // skipped, and any option that only a run reads is refused, naming the first one given.
    if (line.Theory) {
        if (runOption)
            throw OptionError("--theory runs nothing, so " + *runOption + " means nothing with it");
        return line;
    }
    // --fps, --size and --view mean nothing without --video; the first of them that was given is
    // named.
    if (videoCompanion && run.Video.File.empty())
        throw OptionError(*videoCompanion + " shapes the video of --video, which is not given");
    if (!lengthOption)
        throw OptionError("Give the length of the run with --ticks or --steps, or the time it reaches with --time, see --help");
    // With a state file, the state's own dt is checked, since the command line cannot set it
    // there; !(dt > 0) also refuses a NaN.
    if (!run.StartFile.empty()) {
        StartFromState(run);
        if (!(run.Params.Dt > 0))
            throw OptionError("--start-from: the state's time step, " + std::to_string(static_cast<double>(run.Params.Dt)) +
                              " s, is not above zero: time would stand still or run backwards");
    } else if (!(run.Params.Dt > 0)) {
        // The dt field is looked up so that its text can be quoted as it was typed. The refusal is
        // put under --dt when the command line gave it, and otherwise under the setup file's name,
        // or bare when there is no setup.
        const auto dt = std::find_if(ParameterFields.begin(), ParameterFields.end(),
                                     [](const ParameterField& field) { return field.Member == &ChainParams::Dt; });
        // Named where it was given: on the command line, or in the setup.
        const std::string refusal = "the time step dt " + Quoted(setup.Texts[FieldIndex(*dt)]) +
                                    " s is not above zero: time would stand still or run backwards";
        throw OptionError(texts[FieldIndex(*dt)] ? "--dt: " + refusal : RefusalOfChain(run, refusal));
    }
    try {
        CheckChainParams(run.Params);
    } catch (const std::invalid_argument& e) {
        // A refusal from CheckChainParams is put under --inertia whenever that option was given,
        // whatever the message says; otherwise it is put under the setup or the chain as a whole.
        const auto inertia = std::find_if(ParameterFields.begin(), ParameterFields.end(), [](const ParameterField& field) {
            return field.Member == &ChainParams::Inertia;
        });
        throw OptionError(texts[FieldIndex(*inertia)] ? "--inertia: " + std::string(e.what())
                                                      : RefusalOfChain(run, e.what()));
    }
    // With a state file the scheme and ends already came from LayStateOver; only a fresh chain
    // takes them from the options laid over the setup. The ends are checked against the parameters
    // in either case.
    if (!run.Start) {
        run.Method = ChosenScheme(setup.Method, integratorOption, driveOption, run.Params);
        run.Ends = endsOption.value_or(setup.Ends);
    }
    try {
        CheckEnds(run.Ends, run.Params);
    } catch (const std::invalid_argument& e) {
        throw OptionError("--ends " + EndsName(run.Ends) + ": " + e.what());
    }
    // In time mode the planned number of counts must fit a 32-bit signed integer, 2147483647 at
    // most; a long time with a small dt can exceed it.
    if (run.Mode == Advance::Time && PlannedCounts(PlanOf(run)) > 2147483647)
        throw OptionError("--time: " + std::to_string(static_cast<double>(run.EndTime)) +
                          " s takes more ticks than a run can count at this time step");
    // Starts on the command line take the place of the setup's.
    const bool setupStarts = run.Starts.empty() && !setup.Starts.empty();
    // A setup start is stored as NAME=VALUE and parsed as if given as --NAME VALUE. A start
    // without = gives its whole text both as the name and, since npos + 1 wraps to 0, as the
    // value.
    if (setupStarts) {
        for (const std::string& start : setup.Starts) {
            const std::size_t equals = start.find('=');
            try {
                run.Starts.push_back(ParseStartOption("--" + start.substr(0, equals), start.substr(equals + 1)));
            } catch (const OptionError& e) {
                // A refusal of a setup start is put under the setup's name, since the command line
                // did not give it.
                throw OptionError(RefusalOfChain(run, e.what()));
            }
        }
    }
    try {
        // Starts are checked against the parameters and ends; only refusals of starts taken from
        // the setup carry the setup's name.
        CheckStartOptions(run.Starts, run.Params, run.Ends);
    } catch (const OptionError& e) {
        throw OptionError(setupStarts ? RefusalOfChain(run, e.what()) : e.what());
    }
    // Kink placements and drive-again times are checked against the final parameters and ends,
    // after any state file has set them.
    CheckPlayOptions(run.Play, run.Params, run.Ends);
    // In time mode, a save more than one step past the end is refused: with the end at 10 s and dt
    // 0.01, 10.01 s passes and 10.02 s is refused. Tick and step lengths are not times, so this
    // check does not apply to them.
    for (const StateSave& save : run.StateSaves)
        if (run.Mode == Advance::Time && save.Time > run.EndTime + run.Params.Dt)
            throw OptionError("--save-state-at: the run ends at " + Seconds(run.EndTime) + " s, before " +
                              Seconds(save.Time) + " s, so " +
                              Quoted(save.File) + " would never be written");
    // The map's row limit is checked against the rows the run will write, counted over all runs by
    // RowsWritten.
    if (!run.MapFile.empty() && RowsWritten(run) > MaxMapRows)
        throw OptionError("--map: the run writes " + std::to_string(RowsWritten(run)) +
                          " rows, more than the map's limit of " + std::to_string(MaxMapRows) + " rows");
    return line;
}

std::int32_t CountValue(std::string_view name, std::string_view text, std::int32_t minimum, std::int32_t maximum)
{
    // Blanks around the number are read as the window's conversion reads
    // those before it.
    std::string_view number = text;
    // Trailing blanks and tabs are cut here; leading ones are left for TextToInt32, so " 12 "
    // reads as 12.
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
        number.remove_suffix(1);
    // decimal is true when, after leading blanks and at most one sign, only digits remain and
    // there is at least one. Such a text can fail TextToInt32 only by overflow, so 99999999999 for
    // --fps is reported as out of the range 1 to 120 rather than as a conversion error. A lone +
    // is not decimal.
    std::size_t digits = number.find_first_not_of(" \t");
    if (digits != std::string_view::npos && (number[digits] == '+' || number[digits] == '-'))
        ++digits;
    const bool decimal = digits < number.size() && number.find_first_not_of("0123456789", digits) == std::string_view::npos;
    const auto outOfRange = [&] {
        return OptionError(std::string(name) + ": " + Quoted(text) + " is out of range: from " +
                           std::to_string(minimum) + " to " + std::to_string(maximum));
    };
    std::int32_t value = 0;
    try {
        value = TextToInt32(number);
    } catch (const ConversionError& e) {
        if (decimal)
            throw outOfRange();
        throw OptionError(std::string(name) + ": " + e.what());
    }
    // A value below the minimum names only the least allowed value: --every 0 says 1. A value
    // above the maximum names the whole range.
    if (value < minimum)
        throw OptionError(std::string(name) + ": " + Quoted(text) + " is below the least allowed value, " +
                          std::to_string(minimum));
    if (value > maximum)
        throw outOfRange();
    return value;
}

int MaxThreads()
{
    // Counts the processors in this process's affinity mask, or 1 when the mask cannot be read.
    // Four threads per processor is the cap: eight allowed processors give 32.
    cpu_set_t set;
    CPU_ZERO(&set);
    const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return 4 * std::max(processors, 1);
}

std::string RefusalOfChain(const RunOptions& options, const std::string& message)
{
    // Without a setup file the message stands alone; with one it is prefixed with the quoted file
    // name, since the fault may lie in the file.
    if (options.SetupFile.empty())
        return message;
    return "Cannot run the setup " + Quoted(options.SetupFile) + ": " + message;
}

Scheme ChosenScheme(const Scheme& base, std::optional<Integrator> integrator, std::optional<Drive> drive,
                    const ChainParams& params)
{
    // Starts from the setup's scheme and replaces only what was given. The combination is then
    // checked against the chain, and a refusal names both the integrator and the drive, including
    // one left as the setup had it.
    Scheme scheme = base;
    if (integrator)
        scheme.Method = *integrator;
    if (drive)
        scheme.DriveMode = *drive;
    try {
        CheckScheme(scheme, params);
    } catch (const std::invalid_argument& e) {
        throw OptionError(std::string("--integrator ") + IntegratorName(scheme.Method) + " with --drive " +
                          DriveName(scheme.DriveMode) + ": " + e.what());
    }
    return scheme;
}

RunPlan PlanOf(const RunOptions& options)
{
    // Copies the fields a run of the chain needs; Every, Threads and the output files stay in
    // RunOptions and are not copied into the plan.
    RunPlan plan;
    plan.Precision = options.Precision;
    plan.Params = options.Params;
    plan.Starts = options.Starts;
    plan.Start = options.Start;
    plan.Placements = options.Play.Placements;
    plan.DriveAgainTimes = options.Play.DriveAgainTimes;
    plan.Method = options.Method;
    plan.Ends = options.Ends;
    plan.Mode = options.Mode;
    plan.Length = options.Length;
    plan.EndTime = options.EndTime;
    plan.Runs = options.Runs;
    return plan;
}

std::string DriveAtRestNote(const RunOptions& options)
{
    // The note is given only with the default ends, zero angular velocity, at least one placed
    // kink and the held drive; in every other case the empty string is returned, and WriteCourse
    // prints nothing.
    if (!(options.Ends == DefaultEnds) || options.Params.AngularVelocity != 0 || options.Play.Placements.empty() ||
        options.Method.DriveMode != Drive::Held)
        return "";
    return "with --angular-velocity 0 the first pendulum is still driven: the held drive keeps it at the placed "
           "kinks' angular velocity there until its angle passes 2 pi, when the drive ends and that end becomes "
           "free in the middle of the run; --ends free-free or fixed-free leave it undriven";
}

std::int64_t RowsWritten(const RunOptions& options)
{
    // Rows per run are the start row, one every Every counts, and the end row when it does not
    // fall on that grid. Length 10 with Every 3 gives rows 0, 3, 6, 9 and 10: 3 + 1 + 1 = 5;
    // length 9 gives 0, 3, 6 and 9, which is 4.
    const std::int64_t length = PlannedCounts(PlanOf(options));
    const std::int64_t perRun = length / options.Every + 1 + (length % options.Every != 0 ? 1 : 0);
    return perRun * options.Runs;
}

bool IsRowWritten(const RunOptions& options, const RunPlan& plan, const Sample& sample)
{
    // Follows RowsWritten's count: every count divisible by Every, count 0 included, plus the last
    // sample of the plan.
    return sample.Count % options.Every == 0 || IsLastSample(plan, sample);
}

std::string HelpText()
{
    // The fixed text runs up to the parameters; the parameter lines are generated from
    // OptionFields, so their keys, units and defaults follow the fields.
    std::string text =
        "Usage: soliton-run (--ticks T | --steps S | --time T) [option]...\n"
        "       soliton-run --theory [chain option]...\n"
        "Runs the row of pendulums without the window and writes its course as CSV\n"
        "on standard output. With --theory it prints the chain's characteristic\n"
        "figures instead, one per line as name,value,unit, and exits.\n"
        "\n"
        "Length of the run, one of the three required:\n"
        "  --ticks T             T ticks of the window's timer: 300 steps each, the\n"
        "                        front refreshed after every step once the drive is\n"
        "                        off, and once more at the end of the tick\n"
        "  --steps S             S presses of Step: one step each, then the front\n"
        "                        refreshed once\n"
        "  --time T              ticks as with --ticks until the simulated time\n"
        "                        reaches T s: the run ends at the first step with\n"
        "                        time >= T - dt/2, its last tick cut short there\n"
        "  --every K             a row every K ticks or steps (default 1); the rows\n"
        "                        of the start and of the end are always written\n"
        "  --runs R              R runs (default 1), each after a reset as the\n"
        "                        window's Reset does; the integrator's stage values\n"
        "                        carry over, which changes the motion with friction\n"
        "\n"
        "The chain, with the window's defaults or those of a setup file; numbers take\n"
        "a point as the decimal separator, whatever the locale:\n"
        "  --setup FILE          start from a setup file saved by the window (see the\n"
        "                        README); the options below override it wherever they\n"
        "                        stand on the line\n";
    for (const ParameterField* field : OptionFields()) {
        // X marks a real value and N a whole one; each usage is padded to 24 columns so that the
        // meanings line up.
        std::string usage = "  --" + std::string(field->Key) + (field->Member ? " X" : " N");
        usage.resize(24, ' ');
        const std::string_view unit = field->Unit;
        // An empty Unit leaves just the default in the brackets after the meaning.
        text += usage + std::string(field->Meaning) + " (" + (unit.empty() ? "" : std::string(unit) + ", ") +
                "default " + field->DefaultText + ")\n";
    }
    text +=
        "  --max-angle-mode      drive the first pendulum up to --max-angle, then stop\n"
        "                        the whole row there and release it\n"
        "  --full-turn-mode      turn the first pendulum once round, then release it\n"
        "                        at rest (the default, unless the setup file is in\n"
        "                        max-angle mode)\n"
        "  --ends E              what holds the ends of the row: FIRST-LAST, FIRST one\n"
        "                        of driven (default: turned at --angular-velocity\n"
        "                        until the drive ends), free or fixed (held at rest\n"
        "                        at its starting angle) and LAST free (default) or\n"
        "                        fixed; or ring: a band joins the last pendulum to\n"
        "                        the first, nothing is driven, and kinks run round\n"
        "                        for ever (--kink positions from 0 up to N spacings,\n"
        "                        wrapping across the seam). E.g. --ends free-free\n"
        "                        --angular-velocity 0 --kink 0.5:0.5 lets a kink\n"
        "                        reflect from both free ends as an antikink;\n"
        "                        --ends fixed-fixed --kink 0.5:0.5 reflects it as a\n"
        "                        kink; --ends ring --pendulums 200 --kink 4.7:1\n"
        "                        runs one round a ring of 9.4 m\n"
        "\n";
    // The play and start options describe themselves through their own help texts, placed between
    // the chain's options and the state files.
    text += PlayHelpText();
    text += "\n";
    text += StartHelpText();
    text +=
        "\n"
        "State files (NumPy .npz archives: numpy.load reads them; see the README):\n"
        "  --save-state FILE     at the end of the run, save the row's whole state to\n"
        "                        FILE: every angle and angular velocity, the time,\n"
        "                        the drive, the front, the parameters, the engine,\n"
        "                        integrator and drive, the drives again still to come\n"
        "                        and the stage values the next step reads; with\n"
        "                        --runs, the last run's. Not written when a fault or a\n"
        "                        signal stops the run\n"
        "  --save-state-at T:FILE  save it at the first step boundary at T s or later\n"
        "                        (within half a step, as --time ends a run);\n"
        "                        repeatable; a T the run does not reach fails it\n"
        "  --start-from FILE     start each run from the state in FILE instead of the\n"
        "                        row the parameters build: the run goes on exactly as\n"
        "                        the saved one would have, --time T still the time to\n"
        "                        reach. The file sets the chain, the precision, the\n"
        "                        integrator and the drive, so their options, --setup,\n"
        "                        the modes and --kink/--antikink are refused with it;\n"
        "                        the length, output, --threads, --runs, the state\n"
        "                        files and --drive-again-at (at or after the state's\n"
        "                        time, beside the file's own) go with it. The kink\n"
        "                        tracker of --kinks does not travel in the file: its\n"
        "                        speed fit warms up again over the first 0.5 s.\n"
        "                        --summary takes all three; --sweep refuses them\n"
        "\n"
        "Arithmetic:\n"
        "  --precision P         extended (default, or the setup file's): 80-bit\n"
        "                        extended precision, the reference, results pinned\n"
        "                        bit for bit; or double: 64-bit double with\n"
        "                        vectorised sines, many times faster, for long rows\n"
        "  --integrator I        how a step advances the row: classic (default): the\n"
        "                        reference four-stage scheme, third order, results\n"
        "                        pinned bit for bit; rkn4: the textbook fourth-order\n"
        "                        Runge-Kutta-Nystrom scheme; symplectic: a fourth-\n"
        "                        order symplectic scheme for the frictionless row,\n"
        "                        with the exact drive only\n"
        "  --drive D             how the first pendulum is driven: held (default):\n"
        "                        its velocity held, its angle taking the stages'\n"
        "                        force term; exact: its angle the start angle plus\n"
        "                        omega (t - t_start) at every stage\n"
        "  --threads T           split each step's pendulums over T threads (default:\n"
        "                        every core where that is measured to be faster than\n"
        "                        one thread, else one); the results are the same for\n"
        "                        any T\n"
        "\n"
        "Output:\n"
        "  --state               add the angles phi_0..phi_{N-1} (rad) and the angular\n"
        "                        velocities omega_0..omega_{N-1} (s^-1)\n"
        "  --exact               write numbers as C99 hexadecimal floats (%La), to\n"
        "                        compare runs bit for bit\n"
        "  --kinks               add the columns kink_position (m), kink_speed (m/s)\n"
        "                        and charge: the leading kink, the crossing of the\n"
        "                        unwrapped row through pi + 2 pi j furthest down the\n"
        "                        row, its speed fitted over the last 0.5 s or the\n"
        "                        last 4096 rows, whichever is shorter (0.41 s with\n"
        "                        --steps at the default dt; empty until it can be\n"
        "                        fitted; its position is empty while\n"
        "                        there is none), and the row's net topological charge\n"
        "                        (kinks, +1, less antikinks, -1)\n"
        "  --map FILE            also write the space-time map of the rows to FILE as\n"
        "                        PNG: one line per row written, the angle mod 2 pi\n"
        "                        on a cyclic colour map, at most 4096 columns (longer\n"
        "                        rows binned, each column showing its pendulum\n"
        "                        furthest from hanging down); at most 100000 rows\n"
        "  --theory              print the characteristic figures of the chain (wave\n"
        "                        speed c0, natural frequency, kink width and rest\n"
        "                        energy, band of small waves) and exit; warnings go\n"
        "                        to standard error. These are the continuum's; the\n"
        "                        lines after them, named discrete_*, are the row's\n"
        "                        own static kink: discrete_E_s its energy at rest\n"
        "                        between two pendulums, discrete_E_s_over_E0 that\n"
        "                        over E0, discrete_w and discrete_w_spacings the\n"
        "                        width of that kink (fitted to 4 atan(exp(-x/w))),\n"
        "                        discrete_pn_barrier the Peierls-Nabarro barrier\n"
        "                        (the kink centred on a pendulum less that one; 0\n"
        "                        when below the rounding of the two). They read nan,\n"
        "                        with a warning, where the row has no such kink\n"
        "  --help                show this text\n"
        "\n"
        "Video, drawn as the window draws its picture, on Qt's offscreen platform:\n"
        "  --video FILE          also write the run as a video or animated picture,\n"
        "                        one frame for every row written (so --every thins\n"
        "                        it), the time and energies in its top left corner;\n"
        "                        the format by the name's ending: .webm (VP9), .mp4\n"
        "                        (H.264, fragmented), .gif or .webp (both looping)\n"
        "  --fps F               frames played a second, 1 to 120 (default 10, the\n"
        "                        window's animation)\n"
        "  --size WxH            frames W by H pixels, 16 to 8192 each (default\n"
        "                        900x449, the window's picture); an odd side is\n"
        "                        padded with white to even for the codecs\n"
        "  --view V              typed (default): the row at the drawing scale of\n"
        "                        --scale (px per metre), as the window draws it;\n"
        "                        fit: the whole row across the frame\n"
        "\n"
        "Columns: run (1 to R), tick or step (0 is the row right after the reset),\n"
        "time (s), driving (1 while the first pendulum is driven, else 0), front\n"
        "(index of the front pendulum), kinetic, potential, spring and total energy\n"
        "(J, total = kinetic + potential + spring); then those of --kinks and of\n"
        "--state, in that order.\n"
        "Numbers are written in the C locale with 21 significant digits, which read\n"
        "back as the same long double.\n"
        "\n"
        "Exit status: 0 done; 1 a floating-point fault during the run (the rows before\n"
        "it are written) or a failed write, the map's and the video's included (the\n"
        "rows are written first; a video that cannot be written leaves the old file\n"
        "as it was); 2 a bad option or value, a setup file that cannot be read, a\n"
        "chain the model refuses or a --map or --video path that cannot be written\n"
        "(nothing is written); 130, 143 or 129 stopped by SIGINT, SIGTERM or SIGHUP\n"
        "(every row written is whole, and so is the video of them; one line says at\n"
        "which simulated time). A run that goes numerically unstable\n"
        "runs on and says so in one line on standard error.\n";
    return text;
}

std::string UnwritableOutput(const RunOptions& options)
{
    // Only the map and state files are checked here, in the order map, --save-state, then each
    // --save-state-at. The first file that cannot be written is returned with its option; an empty
    // result means all of them passed CheckWritable.
    std::vector<std::pair<std::string, std::string>> written;
    if (!options.MapFile.empty())
        written.emplace_back("--map", options.MapFile);
    if (!options.SaveStateFile.empty())
        written.emplace_back("--save-state", options.SaveStateFile);
    for (const StateSave& save : options.StateSaves)
        written.emplace_back("--save-state-at", save.File);
    for (const auto& [option, file] : written) {
        try {
            CheckWritable(file);
        } catch (const WriteError& e) {
            return option + ": cannot write '" + file + "': " + e.what();
        }
    }
    return "";
}

} // namespace soliton
