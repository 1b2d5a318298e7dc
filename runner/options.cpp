/*
 * Reads the soliton-run command line into a CommandLine and builds its help text. Each argument is
 * split at its first '=', so a value can be attached or given as the next argument. Run options
 * such as --steps or --threads are converted and checked as they come. Parameter options are only
 * checked, then kept as texts in ParameterFields order, starting from the window's defaults. All
 * those texts go to ReadChainParams once, after the last argument, with the max-angle choice, so a
 * repeated option's last value wins.
 */
#include "options.h"

#include "numbertext.h"
#include "parameters.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

// Numbers take a point whatever the locale; the same character goes to TextToExtended and to
// ReadChainParams, so the early check and the later conversion agree.
constexpr char DecimalPoint = '.';

// The options that set a parameter of the chain. Each names the window's field
// it stands for, whose entry in ParameterFields gives its unit, its default and
// its place in the texts handed to ReadChainParams. The drawing scale has no
// option: nothing is drawn, and the window's default is passed on.
struct ParameterOption {
    // The option as typed, with its leading "--".
    std::string_view Name;
    // The window's control name, matched against ParameterFields to find the field's unit, default
    // and slot.
    std::string_view Control;
    // The description shown in the help text.
    std::string_view Meaning;
};

constexpr std::string_view CountControl = "EditPocet"; // the one integer field

// The order of this table sets the order of the help lines only; FieldIndex finds each field by
// control, so it need not follow ParameterFields.
constexpr ParameterOption ParameterOptions[] = {
    {"--pendulums", "EditPocet", "number of pendulums"},
    {"--arm-length", "EditDlzka", "axis to where the bands act"},
    {"--cm-position", "EditPosTaz", "axis to the centre of mass"},
    {"--inertia", "EditMoment", "moment of inertia of a pendulum"},
    {"--mass", "EditMass", "mass of a pendulum"},
    {"--spacing", "EditSpacing", "distance between neighbours"},
    {"--prestression", "EditStiffness", "prestression of the bands"},
    {"--dt", "EditDt", "integration time step"},
    {"--friction", "EditF", "axle friction coefficient"},
    {"--inner-radius", "EditPol", "radius of the axle friction"},
    {"--angular-velocity", "EditAngular", "speed of the driven first pendulum"},
    {"--max-angle", "EditAngle", "angle ending the drive in max-angle mode"},
};

using FieldTexts = std::array<std::string, ParameterFields.size()>;

// Linear search by control name; a name missing from ParameterFields is an error in these tables,
// not in the user's input, hence logic_error.
std::size_t FieldIndex(std::string_view control)
{
    for (std::size_t i = 0; i < ParameterFields.size(); ++i)
        if (ParameterFields[i].Control == control)
            return i;
    throw std::logic_error("There is no parameter field " + std::string(control));
}

// Null for any name that sets no parameter, which sends ParseCommandLine on to "Unknown option".
const ParameterOption* FindParameterOption(std::string_view name)
{
    for (const ParameterOption& option : ParameterOptions)
        if (option.Name == name)
            return &option;
    return nullptr;
}

// The text of a parameter, refused here so that the message can name the
// option; ReadChainParams converts the same text again later.
void CheckParameterText(const ParameterOption& option, std::string_view text)
{
    try {
        // The pendulum count must be a 32-bit integer; every other field is read as an extended
        // number with a point.
        if (option.Control == CountControl)
            TextToInt32(text);
        else
            TextToExtended(text, DecimalPoint);
    } catch (const ConversionError& e) {
        // The conversion's message gets the option's name in front, as "--mass: ...".
        throw OptionError(std::string(option.Name) + ": " + e.what());
    }
}

// Converts text as a 32-bit integer and refuses values below minimum; "--every 0" with minimum 1
// fails naming the text and 1, while --ticks and --steps pass 0 to allow a run of no length.
std::int32_t CountValue(std::string_view name, std::string_view text, std::int32_t minimum)
{
    std::int32_t value = 0;
    try {
        value = TextToInt32(text);
    } catch (const ConversionError& e) {
        throw OptionError(std::string(name) + ": " + e.what());
    }
    if (value < minimum)
        throw OptionError(std::string(name) + ": " + Quoted(text) + " is below the least allowed value, " +
                          std::to_string(minimum));
    return value;
}

// One argument split at its first '=' into the option's name and the value
// written with it.
struct Argument {
    std::string_view Name;
    std::optional<std::string_view> Attached;

    explicit Argument(std::string_view arg)
    {
        // Without '=', find gives npos, and substr(0, npos) keeps the whole argument as the name.
        const std::size_t equals = arg.find('=');
        Name = arg.substr(0, equals);
        // "--mass=2" gives Name "--mass" and Attached "2"; "--mass=" gives an empty Attached,
        // which is then the value rather than the next argument; "--a=b=c" attaches "b=c".
        if (equals != std::string_view::npos)
            Attached = arg.substr(equals + 1);
    }
};

} // namespace

CommandLine ParseCommandLine(std::span<const char* const> args)
{
    CommandLine line;
    RunOptions& run = line.Run;
    FieldTexts texts;
    // Every field starts at the window's default, so an option not given leaves its default text
    // for ReadChainParams.
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = ParameterFields[i].DefaultText;
    bool useMaxAngle = false;
    std::optional<std::string_view> lengthOption;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A loose word, such as a second value after "--dt 0.001", is refused here.
        if (!arg.starts_with("--"))
            throw OptionError("Unexpected argument " + Quoted(arg) + ": options start with --, see --help");
        const Argument option(arg);
        const std::string name(option.Name);
        // An attached value wins; otherwise the next argument is taken and i advanced past it.
        // That argument is taken even if it starts with "--", and is left to the conversion to
        // refuse.
        const auto value = [&]() -> std::string_view {
            if (option.Attached)
                return *option.Attached;
            if (i + 1 == args.size())
                throw OptionError(name + " needs a value");
            return args[++i];
        };
        // For options that take no value: "--state=1" is refused, not read as true.
        const auto flag = [&] {
            if (option.Attached)
                throw OptionError(name + " takes no value, not " + Quoted(*option.Attached));
        };

        // Returns before the later arguments are read and before the length check, so "--help"
        // alone is enough; an earlier bad option has already thrown.
        if (name == "--help") {
            flag();
            line.Help = true;
            return line;
        }
        if (name == "--ticks" || name == "--steps") {
            // Repeating the same one of the two is allowed and the last count wins; only mixing
            // --ticks with --steps is refused.
            if (lengthOption && *lengthOption != option.Name)
                throw OptionError("--ticks and --steps cannot be used together");
            lengthOption = option.Name;
            run.Mode = name == "--ticks" ? Advance::Ticks : Advance::Steps;
            run.Length = CountValue(name, value(), 0);
        } else if (name == "--every") {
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
                // ParsePrecision's own message is replaced by one naming the option and the two
                // accepted words.
                run.Arithmetic = ParsePrecision(text);
            } catch (const std::invalid_argument&) {
                throw OptionError("--precision: " + Quoted(text) + " is neither extended nor double");
            }
        } else if (name == "--threads") {
            run.Threads = CountValue(name, value(), 1);
        } else if (name == "--max-angle-mode") {
            flag();
            useMaxAngle = true;
        } else if (const ParameterOption* parameter = FindParameterOption(name)) {
            const std::string_view text = value();
            CheckParameterText(*parameter, text);
            texts[FieldIndex(parameter->Control)] = text;
        } else {
            throw OptionError("Unknown option " + Quoted(name) + ", see --help");
        }
    }

    // Checked after the loop, since the length may come anywhere among the options.
    if (!lengthOption)
        throw OptionError("Give the length of the run with --ticks or --steps, see --help");
    // The texts are converted together, with the drive mode; the check above refused bad numbers,
    // so errors here come from ReadChainParams itself.
    run.Params = ReadChainParams(texts, useMaxAngle, DecimalPoint);
    return line;
}

// The usage text, with one line per entry of ParameterOptions giving its default and unit from its
// field.
std::string HelpText()
{
    std::string text =
        "Usage: soliton-run (--ticks T | --steps S) [option]...\n"
        "Runs the row of pendulums without the window and writes its course as CSV\n"
        "on standard output.\n"
        "\n"
        "Length of the run, one of the two required:\n"
        "  --ticks T             T ticks of the window's timer: 300 steps each, the\n"
        "                        front refreshed after every step once the drive is\n"
        "                        off, and once more at the end of the tick\n"
        "  --steps S             S presses of Step: one step each, then the front\n"
        "                        refreshed once\n"
        "  --every K             a row every K ticks or steps (default 1); the rows\n"
        "                        of the start and of the end are always written\n"
        "  --runs R              R runs (default 1), each after a reset as the\n"
        "                        window's Reset does; the integrator's stage values\n"
        "                        carry over, which changes the motion with friction\n"
        "\n"
        "The chain, with the window's defaults; numbers take a point as the decimal\n"
        "separator, whatever the locale:\n";
    for (const ParameterOption& option : ParameterOptions) {
        const ParameterField& field = ParameterFields[FieldIndex(option.Control)];
        // "N" marks the integer count, "X" a real number; "  --pendulums N" is 15 characters,
        // padded to 24 so every description starts in the same column, and the longest, "
        // --angular-velocity X", is 22, so resize never cuts one.
        std::string usage = "  " + std::string(option.Name) + (option.Control == CountControl ? " N" : " X");
        usage.resize(24, ' ');
        const std::string_view unit = field.Unit;
        // A field with no unit shows just "(default D)"; one with a unit shows "(unit, default
        // D)".
        text += usage + std::string(option.Meaning) + " (" + (unit.empty() ? "" : std::string(unit) + ", ") +
                "default " + field.DefaultText + ")\n";
    }
    text +=
        "  --max-angle-mode      drive the first pendulum up to --max-angle, then stop\n"
        "                        the whole row there and release it (default: turn it\n"
        "                        once round, then release it at rest)\n"
        "\n"
        "Arithmetic:\n"
        "  --precision P         extended (default): 80-bit extended precision, the\n"
        "                        reference, results pinned bit for bit; or double:\n"
        "                        64-bit double with vectorised sines, many times\n"
        "                        faster, for long rows\n"
        "  --threads T           split each step's pendulums over T threads (default:\n"
        "                        every core); the results are the same for any T\n"
        "\n"
        "Output:\n"
        "  --state               add the angles phi_0..phi_{N-1} (rad) and the angular\n"
        "                        velocities omega_0..omega_{N-1} (s^-1)\n"
        "  --exact               write numbers as C99 hexadecimal floats (%La), to\n"
        "                        compare runs bit for bit\n"
        "  --help                show this text\n"
        "\n"
        "Columns: run (1 to R), tick or step (0 is the row right after the reset),\n"
        "time (s), driving (1 while the first pendulum is driven, else 0), front\n"
        "(index of the front pendulum), kinetic, potential, spring and total energy\n"
        "(J, total = kinetic + potential + spring). Numbers are written in the C\n"
        "locale with 21 significant digits, which read back as the same long double.\n"
        "\n"
        "Exit status: 0 done; 1 a floating-point fault during the run (the rows before\n"
        "it are written) or a failed write; 2 a bad option or value, or a chain the\n"
        "model refuses (nothing is written).\n";
    return text;
}
