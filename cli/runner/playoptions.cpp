/*
 * Turns the text of --kink, --antikink and --drive-again-at into PlayOptions and, once the chain
 * is known, checks them against it. Number reads a number written with a point and turns the
 * converter's error into an OptionError carrying the option's name. ParseKinkOption splits X0:V at
 * the first colon. CheckPlayOptions can only run after the chain's params and ends are settled,
 * since placements and drive-again times are judged against them, and it leaves DriveAgainTimes
 * ascending.
 */
#include "runner/playoptions.h"

#include "text/numbertext.h"
#include "runner/optionerror.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soliton {

namespace {

// The separator is passed to TextToExtended explicitly, so command-line numbers are always read
// with a point.
constexpr char DecimalPoint = '.';

// Wraps TextToExtended so that its ConversionError becomes an OptionError whose message starts
// with the option, as in "--kink: " followed by the converter's reason.
long double Number(std::string_view name, std::string_view text)
{
    try {
        return TextToExtended(text, DecimalPoint);
    } catch (const ConversionError& e) {
        throw OptionError(std::string(name) + ": " + e.what());
    }
}

// Any Twist other than Kink is named --antikink.
const char* OptionName(Twist kind)
{
    return kind == Twist::Kink ? "--kink" : "--antikink";
}

} // namespace

KinkPlacement ParseKinkOption(std::string_view name, std::string_view text)
{
    // Splits at the first colon only: "1.5:-0.2" gives position 1.5 and speed -0.2, while "1:2:3"
    // leaves "2:3" as the speed's text for Number to read.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        throw OptionError(std::string(name) + " needs the position and the speed as X0:V, not " + Quoted(text));
    KinkPlacement placement;
    // Every name other than "--kink" yields an antikink, so only the two option names should reach
    // here.
    placement.Kind = name == "--kink" ? Twist::Kink : Twist::Antikink;
    placement.Position = Number(name, text.substr(0, colon));
    placement.Speed = Number(name, text.substr(colon + 1));
    return placement;
}

long double ParseDriveAgainTime(std::string_view text)
{
    const long double time = Number("--drive-again-at", text);
    // isfinite turns away infinities and NaN, and the second test turns away negative times such
    // as "-1"; exactly 0 is accepted.
    if (!std::isfinite(time) || time < 0)
        throw OptionError("--drive-again-at: the time " + Quoted(text) + " must be a finite number of seconds, 0 or more");
    return time;
}

void CheckPlayOptions(PlayOptions& play, const ChainParams& params, const Ends& ends)
{
    for (const KinkPlacement& placement : play.Placements) {
        try {
            // The first placement that fails stops the check, and its std::invalid_argument is
            // reported under the option named by its Kind.
            CheckKinkPlacement(params, placement, ends);
        } catch (const std::invalid_argument& e) {
            throw OptionError(std::string(OptionName(placement.Kind)) + ": " + e.what());
        }
    }
    if (!play.DriveAgainTimes.empty() && params.UseMaxAngle)
        throw OptionError("--drive-again-at works in full-turn mode only: in max-angle mode the end of the drive "
                          "stops the whole row");
    if (!play.DriveAgainTimes.empty() && !DrivenFirst(ends))
        throw OptionError("--drive-again-at needs a driven first pendulum, and the row's ends are " + EndsName(ends));
    // Sorting makes the times ascending, as PlayOptions promises, whatever order they were typed
    // in; duplicates are kept.
    std::sort(play.DriveAgainTimes.begin(), play.DriveAgainTimes.end());
}

std::string PlayHelpText()
{
    return "Playing with the row:\n"
           "  --kink X0:V           before the first step, add to the row the moving\n"
           "                        kink of the continuum theory centred X0 m along the\n"
           "                        row (0 at the first pendulum) and moving at V m/s\n"
           "                        (negative towards the first pendulum; |V| below the\n"
           "                        wave speed c0 of --theory); repeatable. The first\n"
           "                        pendulum takes its share; its drive, if on, goes on\n"
           "  --antikink X0:V       the same with the opposite twist\n"
           "  --drive-again-at T    at the first step boundary at T s of simulated time\n"
           "                        or later (within half a step), take the first\n"
           "                        pendulum whole turns to the angle nearest 0 and\n"
           "                        drive it again once round at --angular-velocity;\n"
           "                        repeatable; not in max-angle mode\n";
}

} // namespace soliton
