#pragma once

#include "study/studyparameters.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// The most parameter sets one study may have.
constexpr std::int64_t MaxSets = 1'000'000;

// A value within a start's option that a study can vary: field Field
// (from 0) of the colon-separated value of the one Option on the command
// line, --sweep breather-frequency=... varying the W of --breather W:X0:V.
struct StartSweep {
    std::string_view Name;   // "breather-frequency": a sweep's NAME
    std::string_view Option; // "--breather"
    std::size_t Field = 0;
    bool Whole = false;      // takes whole numbers only
};

// Every start value a sweep can vary: the breather's frequency, position and
// speed, the normal mode's number and amplitude, the wave packet's centre,
// width, wavenumber and amplitude, the thermal row's temperature (k_B T) and
// seed, and a kink's or antikink's position and speed.
std::span<const StartSweep> StartSweeps();

// One parameter varied over a list of values: a number of the chain, the
// integrator or the drive, named, or a value within a start's option.
struct Sweep {
    std::string_view Name;                     // the runner's option without its dashes, the column
    const StudyParameter* Parameter = nullptr; // the chain's number; null for the others
    const StartSweep* Start = nullptr;         // the start's value; null for the others
    std::vector<std::string> Values;           // texts the runner's option reads, in order
};

// The names swept as lists of names rather than numbers: integrator, drive
// and ends.
bool IsSchemeSweep(std::string_view name);

// Reads the value of --sweep: NAME=FROM:TO:COUNT, COUNT evenly spaced values
// with both ends included (FROM alone when COUNT is 1, which then needs TO =
// FROM), or NAME=V1,V2,... in the given order. NAME is a StudyParameters name;
// numbers take a point as the decimal separator. A whole-number parameter
// refuses a range whose values are not all whole. integrator, drive and ends
// take lists of their names (integrator=classic,rkn4, ends=ring,free-free) and
// no range. A start's value (StartSweeps) is swept like a number; the runner
// checks it.
//
// Throws OptionError naming --sweep and quoting what is wrong: an unknown
// NAME, FROM:TO without COUNT, COUNT below 1 or above MaxSets, a text that is
// not a number, or a range too wide to space. The values are not checked
// against the model here.
Sweep ParseSweep(std::string_view text);

} // namespace soliton
