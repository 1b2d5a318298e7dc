#pragma once

#include "model/chain.h"
#include "play/kinkinsert.h"

#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// The options that play with the row in a batch run: kinks placed before the
// first step and the times at which the first pendulum is driven again.
struct PlayOptions {
    std::vector<KinkPlacement> Placements; // --kink and --antikink, in the order given
    std::vector<long double> DriveAgainTimes; // --drive-again-at, s, ascending
};

// The placement of --kink or --antikink (name) written as X0:V, position in m
// and speed in m/s, numbers with a point. Throws OptionError naming the
// option and quoting the text.
KinkPlacement ParseKinkOption(std::string_view name, std::string_view text);

// The time of --drive-again-at, s: a number with a point, finite and not
// negative. Throws OptionError quoting the text.
long double ParseDriveAgainTime(std::string_view text);

// Checks the options against the chain they will run on, once it is known:
// every placement on the row and below the wave speed, and no drive again in
// max-angle mode or with ends that do not drive the first pendulum. Sorts
// the times. Throws OptionError naming the option.
void CheckPlayOptions(PlayOptions& play, const ChainParams& params, const Ends& ends = DefaultEnds);

// The part of --help that describes these options.
std::string PlayHelpText();

} // namespace soliton
