/*
 * Turns the texts typed in the kink dialog into a checked KinkPlacement, and gives that dialog its
 * suggested values and the ranges shown beside its fields. LimitsOf derives the row's length and
 * wave speed from params and ends. SuggestedKink, PositionRange and SpeedRange format those limits
 * for display. ReadKinkPlacement parses both texts, names the field in any conversion error, and
 * then lets CheckKinkPlacement refuse a placement the row does not take.
 */
#include "playcommands/kinkentry.h"

#include "text/numbertext.h"
#include "analysis/theory.h"

namespace soliton {

namespace {

long double Read(const char* label, const std::string& text, char decimalSeparator)
{
    try {
        return TextToExtended(text, decimalSeparator);
    } catch (const ConversionError& error) {
        // The error is thrown again with the field's label in front, so the message the dialog
        // shows says which of the two texts failed.
        throw ConversionError(std::string(label) + ": " + error.what());
    }
}

} // namespace

KinkLimits LimitsOf(const ChainParams& params, const Ends& ends)
{
    KinkLimits limits;
    limits.Ring = ends.Ring;
    // An open row of Count pendulums spans Count − 1 gaps, and a ring closes with one more gap.
    // For example, 10 pendulums 0.1 m apart give 0.9 m open and 1.0 m as a ring.
    limits.Length = (ends.Ring ? params.Count : params.Count - 1) * params.Spacing;
    limits.WaveSpeed = CharacteristicFigures(params).WaveSpeed;
    return limits;
}

KinkTexts SuggestedKink(const ChainParams& params, char decimalSeparator)
{
    // The position is a quarter of the length with DefaultEnds, for example 0.225 m of a 0.9 m
    // row, and the speed is "0".
    return {FormatReadout(LimitsOf(params).Length / 4, decimalSeparator), "0"};
}

std::string PositionRange(const KinkLimits& limits, char decimalSeparator)
{
    return (limits.Ring ? "0 up to " : "0 to ") + FormatReadout(limits.Length, decimalSeparator) + " m";
}

std::string SpeedRange(const KinkLimits& limits, char decimalSeparator)
{
    return "|v| < " + FormatReadout(limits.WaveSpeed, decimalSeparator) + " m/s";
}

KinkPlacement ReadKinkPlacement(Twist kind, const KinkTexts& texts, const ChainParams& params, char decimalSeparator,
                                const Ends& ends)
{
    KinkPlacement placement;
    placement.Kind = kind;
    placement.Position = Read("Position along the row", texts.Position, decimalSeparator);
    placement.Speed = Read("Speed", texts.Speed, decimalSeparator);
    // Throws when the values are off the row or too fast, so a placement is returned only after it
    // passes the check.
    CheckKinkPlacement(params, placement, ends);
    return placement;
}

} // namespace soliton
