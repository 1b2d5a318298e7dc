/*
 * Parses a --sweep option into a Sweep: a name and the values the study will take, kept as texts.
 * SweepReader splits NAME from its values. For an integrator, drive or ends it checks each name.
 * Otherwise it finds a study parameter, or a start option's field in StartSweepTable, and reads
 * either a list or a FROM:TO:COUNT range, which it expands into evenly spaced values. Each failure
 * throws an OptionError that quotes the whole option.
 */
#include "study/sweep.h"

#include "model/ends.h"
#include "model/scheme.h"
#include "text/numbertext.h"
#include "runner/options.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soliton {

namespace {

constexpr char DecimalPoint = '.';

std::string ParameterNames()
{
    std::string names;
    for (const StudyParameter& parameter : StudyParameters())
        names += (names.empty() ? "" : ", ") + std::string(parameter.Name);
    names += ", integrator, drive, ends";
    for (const StartSweep& start : StartSweeps())
        names += ", " + std::string(start.Name);
    return names;
}

// The last field of each entry marks values that are whole, such as a mode number or a seed, which
// List leaves to the runner to check.
constexpr StartSweep StartSweepTable[] = {
    {"breather-frequency", "--breather", 0, false},
    {"breather-position", "--breather", 1, false},
    {"breather-speed", "--breather", 2, false},
    {"mode-number", "--normal-mode", 0, true},
    {"mode-amplitude", "--normal-mode", 1, false},
    {"packet-centre", "--wave-packet", 0, false},
    {"packet-width", "--wave-packet", 1, false},
    {"packet-wavenumber", "--wave-packet", 2, false},
    {"packet-amplitude", "--wave-packet", 3, false},
    {"temperature", "--thermal", 0, false},
    {"seed", "--thermal", 1, true},
    {"kink-position", "--kink", 0, false},
    {"kink-speed", "--kink", 1, false},
    {"antikink-position", "--antikink", 0, false},
    {"antikink-speed", "--antikink", 1, false},
};

const StartSweep* FindStartSweep(std::string_view name)
{
    for (const StartSweep& start : StartSweepTable)
        if (start.Name == name)
            return &start;
    return nullptr;
}

// Empty parts are kept: "1,,2" gives three parts with an empty middle, and an empty text gives one
// empty part.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

class SweepReader {
public:
    explicit SweepReader(std::string_view text) : text(text) {}

    Sweep Read()
    {
        // Only the first '=' splits, so the values may hold further '=' signs but NAME may not.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            throw Error("write NAME=FROM:TO:COUNT or NAME=V1,V2,...");
        const std::string_view name = text.substr(0, equals);
        const std::string_view values = text.substr(equals + 1);
        if (IsSchemeSweep(name)) {
            sweep.Name = name == "integrator" ? "integrator" : name == "drive" ? "drive" : "ends";
            // Each scheme name is checked, then stored as written; no range is read for these.
            for (const std::string_view value : Split(values, ','))
                SchemeName(value);
            return sweep;
        }
        sweep.Parameter = FindStudyParameter(name);
        // A study parameter wins over a start field of the same name, and Start stays null when
        // one is found.
        sweep.Start = sweep.Parameter ? nullptr : FindStartSweep(name);
        if (!sweep.Parameter && !sweep.Start)
            throw Error("there is no parameter " + Quoted(name) + " to sweep; the parameters are " +
                        ParameterNames());
        sweep.Name = sweep.Parameter ? sweep.Parameter->Name : sweep.Start->Name;
        const std::vector<std::string_view> range = Split(values, ':');
        // Two parts are refused rather than read as one value: 1:2 gives this error and 1:2:3:4
        // the next, while a text without ':' is read as a list.
        if (range.size() == 2)
            throw Error("a range FROM:TO needs its COUNT: " + std::string(name) + "=FROM:TO:COUNT");
        if (range.size() > 3)
            throw Error("a range is FROM:TO:COUNT, not " + Quoted(values));
        if (range.size() == 3)
            Range(range[0], range[1], range[2]);
        else
            for (const std::string_view value : Split(values, ','))
                List(value);
        return sweep;
    }

private:
    OptionError Error(const std::string& what) const
    {
        return OptionError("--sweep " + Quoted(text) + ": " + what);
    }

    template <typename Conversion>
    auto Convert(std::string_view number, Conversion convert) const
    {
        try {
            return convert(number);
        } catch (const ConversionError& e) {
            throw Error(e.what());
        }
    }

    std::int64_t Whole(std::string_view number) const
    {
        // Read as int32 but held as int64, so to - from in WholeRange cannot overflow.
        return Convert(number, [](std::string_view t) { return TextToInt32(t); });
    }

    long double Real(std::string_view number) const
    {
        return Convert(number, [](std::string_view t) { return TextToExtended(t, DecimalPoint); });
    }

    // An integrator's, a drive's or the ends' name, as the model spells it.
    void SchemeName(std::string_view value)
    {
        try {
            if (sweep.Name == "integrator")
                ParseIntegrator(value);
            else if (sweep.Name == "drive")
                ParseDrive(value);
            else
                ParseEnds(value);
        } catch (const std::invalid_argument&) {
            throw Error(Quoted(value) + " is not a name of " + std::string(sweep.Name) + ": give a list of " +
                        (sweep.Name == "integrator" ? "classic, rkn4 and symplectic"
                         : sweep.Name == "drive"    ? "held and exact"
                                                    : "FIRST-LAST ends (driven-free, free-fixed, ...) and ring") +
                        ", comma-separated");
        }
        sweep.Values.emplace_back(value);
    }

    bool WholeValues() const
    {
        return sweep.Parameter ? sweep.Parameter->Whole() : sweep.Start->Whole;
    }

    // A seed may exceed 32 bits, so a start's whole values are left to the
    // runner's check.
    void List(std::string_view value)
    {
        const bool leftToRunner = sweep.Start && sweep.Start->Whole;
        // Start fields marked whole are stored unchecked; other whole values must read as int32
        // and the rest as extended reals.
        if (!leftToRunner && WholeValues())
            Whole(value);
        else if (!leftToRunner)
            Real(value);
        sweep.Values.emplace_back(value);
    }

    void Range(std::string_view fromText, std::string_view toText, std::string_view countText)
    {
        // COUNT is read and checked before FROM and TO, within 1 to MaxSets.
        const std::int64_t count = Whole(countText);
        if (count < 1 || count > MaxSets)
            throw Error("COUNT must be from 1 to " + std::to_string(MaxSets) + ", not " + Quoted(countText));
        // Unlike a list, a range of a whole start field such as seed is read as 32-bit numbers.
        if (WholeValues()) {
            const std::int64_t from = Whole(fromText);
            const std::int64_t to = Whole(toText);
            if (count == 1)
                OneValue(fromText, from == to);
            else
                WholeRange(from, to, count);
        } else {
            const long double from = Real(fromText);
            const long double to = Real(toText);
            if (count == 1)
                OneValue(fromText, from == to);
            else
                RealRange(from, to, count);
        }
    }

    // A range of one value is that value, and must not pretend to span more.
    void OneValue(std::string_view fromText, bool sameEnds)
    {
        if (!sameEnds)
            throw Error("one value cannot span a range; give COUNT 2 or more, or FROM = TO");
        // FROM is kept as it was typed.
        sweep.Values.emplace_back(fromText);
    }

    void WholeRange(std::int64_t from, std::int64_t to, std::int64_t count)
    {
        // 0:10:3 gives a step of 5 and 0, 5, 10; 0:10:4 would need steps of 10/3 and is refused;
        // 10:0:3 gives 10, 5, 0.
        if ((to - from) % (count - 1) != 0)
            throw Error(std::to_string(count) + " evenly spaced values from " + std::to_string(from) + " to " +
                        std::to_string(to) + " are not all whole numbers, as " + std::string(sweep.Name) +
                        " needs");
        const std::int64_t step = (to - from) / (count - 1);
        for (std::int64_t i = 0; i < count; ++i)
            sweep.Values.push_back(std::to_string(from + step * i));
    }

    void RealRange(long double from, long double to, std::int64_t count)
    {
        // The difference can overflow, as for ends of opposite sign near the largest long double,
        // leaving the step infinite.
        const long double step = (to - from) / static_cast<long double>(count - 1);
        if (!std::isfinite(step))
            throw Error("the range is too wide to space evenly");
        // A value a few units in the last place off a short decimal stands
        // for that decimal: 0.2, not 0.20000000000000000002 as from + step
        // rounds to, so that rows and plots show the values meant.
        const long double tolerance = std::max(std::fabs(from), std::fabs(to)) * 0x1p-60L;
        for (std::int64_t i = 0; i + 1 < count; ++i)
            sweep.Values.push_back(ShortestText(from + step * static_cast<long double>(i), tolerance));
        // The last value is TO itself, written shortest, rather than from + step * (count - 1),
        // which may round off it.
        sweep.Values.push_back(ShortestText(to));
    }

    std::string_view text;
    Sweep sweep;
};

} // namespace

std::span<const StartSweep> StartSweeps()
{
    return StartSweepTable;
}

bool IsSchemeSweep(std::string_view name)
{
    return name == "integrator" || name == "drive" || name == "ends";
}

// Each call uses a fresh reader, so nothing carries over from one option to the next.
Sweep ParseSweep(std::string_view text)
{
    return SweepReader(text).Read();
}

} // namespace soliton
