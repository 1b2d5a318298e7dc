/*
 * Parses, writes back, checks and applies the states a row can start from. ParseStart turns an
 * option name and its colon-separated value into one alternative of StartState, and StartName with
 * StartText give that name and value back in a form ParseStart reads again. CheckStart sends each
 * alternative to its own Check overload, which tests it against the row's parameters and ends.
 * ApplyStart checks the start, then builds the whole new row in local vectors from the engine's
 * current row and writes it back in one call. A profile replaces the row; every other start is
 * added to it.
 */
#include "start/startstate.h"

#include "analysis/theory.h"
#include "start/thermal.h"
#include "text/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace soliton {

namespace {

// Used for the shortest wavelength the row carries, pi / spacing.
constexpr long double Pi = std::numbers::pi_v<long double>;

// Merges several lambdas into one visitor for std::visit, so each alternative of StartState gets
// its own branch; the deduction guide below lets braces build it without naming the lambda types.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A figure in a message.
std::string Shown(long double value)
{
    // Six significant digits are enough for a message, and 48 bytes hold any long double written
    // this way.
    char text[48];
    std::snprintf(text, sizeof text, "%.6Lg", value);
    return text;
}

// The shortest text with at most 21 significant digits that reads back as
// value, without an exponent for whole numbers below 10^21 (10, not 1e+01).
std::string Exact(long double value)
{
    // Values from 1 up to 10^21 must come out without an exponent. For 10, one digit gives
    // "1e+01", which reads back as 10 but is refused for its 'e', so two digits give "10". Outside
    // this range an exponent is allowed, as in 1e-05.
    const bool plain = std::fabs(value) >= 1 && std::fabs(value) < 1e21L;
    char text[64];
    // Tries 1 to 21 significant digits and keeps the first text that reads back as the same value.
    // If none does (a NaN never compares equal), text keeps the 21-digit attempt.
    for (int digits = 1; digits <= 21; ++digits) {
        std::snprintf(text, sizeof text, "%.*Lg", digits, value);
        if (std::strtold(text, nullptr) == value && !(plain && std::strchr(text, 'e')))
            break;
    }
    return text;
}

// Splits at every colon, keeping empty fields: "1:2" gives "1" and "2", "a::b" gives three fields
// with an empty middle one, and an empty text gives one empty field.
std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t colon = text.find(':');
        fields.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos)
            return fields;
        text.remove_prefix(colon + 1);
    }
}

// Turns the conversion error into a plain std::invalid_argument naming the field, for example "the
// frequency 'x' is not a valid floating point value". Start values always use '.' as the decimal
// separator.
long double Real(std::string_view field, const char* what)
{
    try {
        return TextToExtended(field, '.');
    } catch (const ConversionError& e) {
        throw std::invalid_argument(std::string("the ") + what + " " + e.what());
    }
}

// Same as Real, for a whole number read by TextToInt32, which also accepts hexadecimal prefixes.
std::int32_t Whole(std::string_view field, const char* what)
{
    try {
        return TextToInt32(field);
    } catch (const ConversionError& e) {
        throw std::invalid_argument(std::string("the ") + what + " " + e.what());
    }
}

// A seed: decimal digits for a number from 0 to 2^64 - 1.
std::uint64_t Seed(std::string_view field)
{
    // Builds the exception without throwing it, so each refusal below throws the same message.
    const auto refuse = [&] {
        return std::invalid_argument("the seed " + Quoted(field) + " is not a whole number from 0 to 18446744073709551615");
    };
    // 2^64 - 1 has 20 digits, so a longer field is refused before any arithmetic. Leading zeros
    // count toward the 20. Signs and blanks are refused.
    if (field.empty() || field.size() > 20 || field.find_first_not_of("0123456789") != std::string_view::npos)
        throw refuse();
    std::uint64_t seed = 0;
    for (const char digit : field) {
        const std::uint64_t value = static_cast<std::uint64_t>(digit - '0');
        // seed * 10 + value fits exactly when seed <= (UINT64_MAX - value) / 10 in integer
        // division. With seed 1844674407370955161, digit 5 passes and gives 2^64 - 1, while digit
        // 6 makes the bound 1844674407370955160 and is refused.
        if (seed > (UINT64_MAX - value) / 10)
            throw refuse();
        seed = seed * 10 + value;
    }
    return seed;
}

// Both bounds are inclusive. The message only says "write" followed by the expected form.
void RequireFields(const std::vector<std::string_view>& fields, std::size_t least, std::size_t most,
                   const char* form)
{
    if (fields.size() < least || fields.size() > most)
        throw std::invalid_argument(std::string("write ") + form);
}

// Pendulum 0 stands at 0 and the last at (Count - 1) spacing: 22 pendulums 0.047 m apart run from
// 0 to 0.987 m. The negated test also refuses a NaN position.
void RequireOnRow(const ChainParams& params, long double position, const char* what)
{
    const long double length = (params.Count - 1) * params.Spacing;
    if (!(position >= 0 && position <= length))
        throw std::invalid_argument(std::string("The ") + what + " " + Shown(position) +
                                    " m is not on the row, which runs from 0 to " + Shown(length) + " m");
}

// Refuses infinities and NaN.
void RequireFinite(long double value, const char* what)
{
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("The ") + what + " must be a finite number, not " + Shown(value));
}

// The frequency must lie strictly between 0 and omega0, the speed's size strictly below c0. The
// negated comparisons also refuse NaN. The checks run in the order frequency, centre, speed, so
// the first failure is the one reported.
void Check(const ChainParams& params, const ModeEnds&, const BreatherPlacement& breather)
{
    const ChainFigures figures = CharacteristicFigures(params);
    if (!(breather.Frequency > 0 && breather.Frequency < figures.NaturalFrequency))
        throw std::invalid_argument("The breather's frequency " + Shown(breather.Frequency) +
                                    " rad/s is not inside the gap below the small waves: give a frequency above 0 "
                                    "and below omega0 = " +
                                    Shown(figures.NaturalFrequency) + " rad/s");
    RequireOnRow(params, breather.Position, "breather's centre");
    if (!(std::fabs(breather.Speed) < figures.WaveSpeed))
        throw std::invalid_argument("The breather's speed " + Shown(breather.Speed) +
                                    " m/s must be below the wave speed c0 = " + Shown(figures.WaveSpeed) +
                                    " m/s in size");
}

// The allowed mode numbers depend on the ends and on the count, through FirstMode and LastMode. A
// driven first end counts as fixed in EndsOfRow, so it is only accepted when its angular velocity
// is 0.
void Check(const ChainParams& params, const ModeEnds& ends, const NormalModePlacement& mode)
{
    const std::int32_t first = FirstMode(ends, params.Count);
    const std::int32_t last = LastMode(ends, params.Count);
    if (mode.Number < first || mode.Number > last)
        throw std::invalid_argument("The mode number " + std::to_string(mode.Number) + " is not one of this row's " +
                                    std::to_string(first) + " to " + std::to_string(last) + " (" +
                                    std::to_string(params.Count) + " pendulums)");
    RequireFinite(mode.Amplitude, "mode's amplitude");
    if (ends.FirstDriven && params.AngularVelocity != 0)
        throw std::invalid_argument("A normal mode needs the first pendulum held still, but it is driven at " +
                                    Shown(params.AngularVelocity) +
                                    " rad/s: set the angular velocity to 0 (the exact drive then holds it at rest)");
}

// With a spacing of 0.047 m the wavenumber limit is pi / 0.047, about 66.8 rad/m. The negated
// comparison refuses a NaN wavenumber.
void Check(const ChainParams& params, const ModeEnds&, const WavePacketPlacement& packet)
{
    RequireOnRow(params, packet.Centre, "wave packet's centre");
    if (!(packet.Width > 0 && std::isfinite(packet.Width)))
        throw std::invalid_argument("The wave packet's width " + Shown(packet.Width) + " m must be above 0 and finite");
    const long double limit = Pi / params.Spacing;
    if (!(std::fabs(packet.Wavenumber) <= limit))
        throw std::invalid_argument("The wave packet's wavenumber " + Shown(packet.Wavenumber) +
                                    " rad/m is beyond the shortest wave the row carries: give at most pi / spacing = " +
                                    Shown(limit) + " rad/m in size");
    RequireFinite(packet.Amplitude, "wave packet's amplitude");
}

// 0 is allowed and gives all-zero velocities; NaN and infinity are refused.
void Check(const ChainParams&, const ModeEnds&, const ThermalPlacement& thermal)
{
    if (!(thermal.Energy >= 0 && std::isfinite(thermal.Energy)))
        throw std::invalid_argument("The thermal energy k_B T " + Shown(thermal.Energy) +
                                    " J must be 0 or more and finite: a temperature is not negative");
}

// The profile needs exactly Count angles and as many velocities. A profile with an empty File
// leaves the quoted name out of the message.
void Check(const ChainParams& params, const ModeEnds&, const Profile& profile)
{
    if (profile.Angles.size() != static_cast<std::size_t>(params.Count) ||
        profile.Velocities.size() != profile.Angles.size())
        throw std::invalid_argument("The profile " + (profile.File.empty() ? std::string() : Quoted(profile.File) + " ") +
                                    "holds " + std::to_string(profile.Angles.size()) + " pendulums, but the row has " +
                                    std::to_string(params.Count));
}

} // namespace

// Only a profile replaces the row; every other start is summed with it in ApplyStart.
StartCombine CombineOf(const StartState& start)
{
    return std::holds_alternative<Profile>(start) ? StartCombine::Replaces : StartCombine::Adds;
}

// The names are the ones ParseStart compares against, so ParseStart(StartName(s), StartText(s))
// reads s again.
const char* StartName(const StartState& start)
{
    return std::visit(Overloaded{
                          [](const BreatherPlacement&) { return "breather"; },
                          [](const NormalModePlacement&) { return "normal-mode"; },
                          [](const WavePacketPlacement&) { return "wave-packet"; },
                          [](const ThermalPlacement&) { return "thermal"; },
                          [](const Profile&) { return "profile"; },
                      },
                      start);
}

// Each value uses the field order ParseStart expects. A profile gives back only its file name, so
// parsing the text again reads the file anew.
std::string StartText(const StartState& start)
{
    return std::visit(Overloaded{
                          [](const BreatherPlacement& b) {
                              // Always writes three fields, so a speed left at its default still
                              // appears, for example as ":0".
                              return Exact(b.Frequency) + ":" + Exact(b.Position) + ":" + Exact(b.Speed);
                          },
                          [](const NormalModePlacement& m) { return std::to_string(m.Number) + ":" + Exact(m.Amplitude); },
                          [](const WavePacketPlacement& p) {
                              return Exact(p.Centre) + ":" + Exact(p.Width) + ":" + Exact(p.Wavenumber) + ":" +
                                     Exact(p.Amplitude);
                          },
                          [](const ThermalPlacement& t) { return Exact(t.Energy) + ":" + std::to_string(t.Seed); },
                          [](const Profile& p) { return p.File; },
                      },
                      start);
}

// A profile is tested before splitting at colons, so the whole text is taken as the file name.
StartState ParseStart(std::string_view name, std::string_view text)
{
    if (name == "profile") {
        if (text.empty())
            throw std::invalid_argument("give the profile's file");
        return ReadProfileFile(std::string(text));
    }
    const std::vector<std::string_view> fields = Fields(text);
    // Two fields leave the speed at BreatherPlacement's default.
    if (name == "breather") {
        RequireFields(fields, 2, 3, "the breather as FREQ:X0 or FREQ:X0:V (rad/s, m, m/s)");
        BreatherPlacement breather;
        breather.Frequency = Real(fields[0], "frequency");
        breather.Position = Real(fields[1], "centre");
        if (fields.size() == 3)
            breather.Speed = Real(fields[2], "speed");
        return breather;
    }
    if (name == "normal-mode") {
        RequireFields(fields, 2, 2, "the normal mode as M:AMP (a whole number, rad)");
        // The braces follow the member order: Number first, then Amplitude.
        return NormalModePlacement{Whole(fields[0], "mode number"), Real(fields[1], "amplitude")};
    }
    if (name == "wave-packet") {
        RequireFields(fields, 4, 4, "the wave packet as X0:WIDTH:K:AMP (m, m, rad/m, rad)");
        return WavePacketPlacement{Real(fields[0], "centre"), Real(fields[1], "width"), Real(fields[2], "wavenumber"),
                                   Real(fields[3], "amplitude")};
    }
    if (name == "thermal") {
        RequireFields(fields, 2, 2, "the thermal row as KT:SEED (J, a whole number)");
        // The seed takes only decimal digits, unlike Whole, which also accepts hexadecimal
        // prefixes.
        return ThermalPlacement{Real(fields[0], "k_B T"), Seed(fields[1])};
    }
    // Any name other than the five above is refused, including a name in a different case.
    throw std::invalid_argument("there is no start " + Quoted(name));
}

// A ring makes both ends free and sets the ring flag. Otherwise a driven first end counts as
// fixed, like a fixed one, and only LastEnd::Fixed makes the last end fixed. The fourth value
// records that the first end is driven.
ModeEnds EndsOfRow(const Ends& ends)
{
    if (ends.Ring)
        return ModeEnds{EndCondition::Free, EndCondition::Free, true};
    return ModeEnds{ends.First == FirstEnd::Free ? EndCondition::Free : EndCondition::Fixed,
                    ends.Last == LastEnd::Fixed ? EndCondition::Fixed : EndCondition::Free, false,
                    ends.First == FirstEnd::Driven};
}

// The generic lambda picks, at compile time, the Check overload for whichever alternative start
// holds.
void CheckStart(const ChainParams& params, const ModeEnds& ends, const StartState& start)
{
    std::visit([&](const auto& placement) { Check(params, ends, placement); }, start);
}

// Steps: check the row exists, check the start, read the row, build the new angles and velocities,
// and write them in one call.
void ApplyStart(Engine& engine, const ModeEnds& ends, const StartState& start)
{
    const std::int32_t n = engine.Count();
    // Fewer than two pendulums counts as no row at all, so nothing is read or checked.
    if (n < 2)
        throw std::logic_error(std::string("There is no row to start a ") + StartName(start) + " on: build one first");
    const ChainParams& params = engine.Params();
    // Checked before anything is read or written, so a refused start leaves the engine untouched.
    CheckStart(params, ends, start);
    const std::size_t count = static_cast<std::size_t>(n);
    std::vector<long double> angle(count);
    std::vector<long double> velocity(count);
    // The current angles and velocities are the base the additive starts are summed onto; a
    // profile overwrites them.
    engine.ReadRow(angle, velocity);
    // Takes any function of the pendulum index returning a value with Angle and AngularVelocity
    // members: BreatherAt's result, WavePacketValue or Value below. It adds that value to each
    // pendulum, pendulum 0 included.
    const auto add = [&](auto valueAt) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto value = valueAt(static_cast<std::int32_t>(i));
            angle[i] = angle[i] + value.Angle;
            velocity[i] = velocity[i] + value.AngularVelocity;
        }
    };
    // Declared after add, yet usable there, because add is a generic lambda that only needs the
    // members when called.
    struct Value {
        long double Angle = 0;
        long double AngularVelocity = 0;
    };
    std::visit(Overloaded{
                   [&](const BreatherPlacement& breather) {
                       const ChainFigures figures = CharacteristicFigures(params);
                       add([&](std::int32_t i) {
                           // Pendulum i sits at x = i spacing.
                           return BreatherAt(breather, i * params.Spacing, figures.WaveSpeed, figures.NaturalFrequency);
                       });
                   },
                   [&](const NormalModePlacement& mode) {
                       // ModeShape gives one entry per pendulum. The start only sets angles, so
                       // velocities gain nothing.
                       const std::vector<long double> shape = ModeShape(ends, n, mode.Number);
                       add([&](std::int32_t i) { return Value{mode.Amplitude * shape[static_cast<std::size_t>(i)], 0}; });
                   },
                   [&](const WavePacketPlacement& packet) {
                       // The carrier's frequency comes from the row's dispersion at k a, the phase
                       // step between neighbours; 0 means a long wave and pi the shortest.
                       const long double omega = SmallWaveFrequency(params, packet.Wavenumber * params.Spacing);
                       add([&](std::int32_t i) { return WavePacketAt(packet, i * params.Spacing, omega); });
                   },
                   [&](const ThermalPlacement& thermal) {
                       // Only velocities are drawn; the angles stay as they are.
                       const std::vector<long double> drawn =
                           ThermalVelocities(n, thermal.Energy, params.Inertia, thermal.Seed);
                       add([&](std::int32_t i) { return Value{0, drawn[static_cast<std::size_t>(i)]}; });
                   },
                   [&](const Profile& profile) {
                       // Replaces both vectors with the profile; CheckStart has already made sure
                       // they hold exactly n entries.
                       angle = profile.Angles;
                       velocity = profile.Velocities;
                   },
               },
               start);
    // The one write. A value the engine refuses here also leaves the row as it was.
    engine.WriteRow(angle, velocity);
}

} // namespace soliton
