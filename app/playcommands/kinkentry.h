#pragma once

#include "model/chain.h"
#include "play/kinkinsert.h"

#include <string>

namespace soliton {

// What the user typed for a kink to place: its position along the row (m)
// and its speed (m/s), with the locale's decimal separator.
struct KinkTexts {
    std::string Position;
    std::string Speed;
};

// What a kink placed on a row may be: a position from 0 to Length (m), on a
// ring up to but not including Length, a speed below WaveSpeed c0 (m/s) in
// size.
struct KinkLimits {
    long double Length = 0;
    long double WaveSpeed = 0;
    bool Ring = false;
};

// The limits on the row params builds with ends. Throws
// std::invalid_argument naming the parameter when the row has no wave speed
// (CharacteristicFigures).
KinkLimits LimitsOf(const ChainParams& params, const Ends& ends = DefaultEnds);

// The texts a new kink starts from: a quarter of the way down the row, at rest.
KinkTexts SuggestedKink(const ChainParams& params, char decimalSeparator);

// The allowed ranges as the dialog shows them beside the fields, e.g.
// "0 to 0.987 m" (on a ring "0 up to 1.034 m") and "|v| < 2.0312 m/s", with
// the locale's separator.
std::string PositionRange(const KinkLimits& limits, char decimalSeparator);
std::string SpeedRange(const KinkLimits& limits, char decimalSeparator);

// The placement of a kind of kink the texts describe on the row params
// builds with ends. Throws ConversionError naming the field for a text that is not a
// number ("Position along the row: 'x' is not a valid floating point
// value"), and std::invalid_argument from CheckKinkPlacement for a position
// off the row or a speed not below c0.
KinkPlacement ReadKinkPlacement(Twist kind, const KinkTexts& texts, const ChainParams& params,
                                char decimalSeparator, const Ends& ends = DefaultEnds);

} // namespace soliton
