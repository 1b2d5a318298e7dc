#pragma once

#include "model/chain.h"

#include <span>
#include <string>
#include <string_view>

namespace soliton {

// A parameter of the chain that a study can vary and that a summary row
// records: the runner's option of the same name, without its dashes.
struct StudyParameter {
    std::string_view Name;            // "angular-velocity": the option, a sweep's NAME, the column
    std::string_view Unit;            // "" for a pure number
    long double ChainParams::*Member; // where the value is kept; null for the count of pendulums

    // Takes whole numbers only.
    bool Whole() const { return Member == nullptr; }
};

// Every numeric parameter option of soliton-run, in the order of its --help.
std::span<const StudyParameter> StudyParameters();

// The parameter called name, or null for any other text.
const StudyParameter* FindStudyParameter(std::string_view name);

// The value params holds for parameter.
long double ParameterValue(const StudyParameter& parameter, const ChainParams& params);

// The shortest decimal text (at most 21 significant digits, enough for any
// long double) that reads back within tolerance of value, in the C locale and
// without an exponent for whole numbers below 10^21. With no tolerance it
// reads back as exactly value: 0.1 for the long double nearest to 0.1, not
// 0.100000000000000000001.
std::string ShortestText(long double value, long double tolerance = 0);

} // namespace soliton
