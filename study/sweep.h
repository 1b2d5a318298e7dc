#pragma once

#include "study/studyparameters.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most parameter sets one study may have.
constexpr std::int64_t MaxSets = 1'000'000;

// One parameter varied over a list of values: a number of the chain, or
// the integrator or the drive, named.
struct Sweep {
    std::string_view Name;                     // the runner's option without its dashes, the column
    const StudyParameter* Parameter = nullptr; // the chain's number; null for integrator, drive and ends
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
// no range.
//
// Throws OptionError naming --sweep and quoting what is wrong: an unknown
// NAME, FROM:TO without COUNT, COUNT below 1 or above MaxSets, a text that is
// not a number, or a range too wide to space. The values are not checked
// against the model here.
Sweep ParseSweep(std::string_view text);
