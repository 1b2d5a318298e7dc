#pragma once

#include "model/chain.h"

#include <string>
#include <vector>

namespace soliton {

// The keyword arguments of the chain's parameters: the setup keys of the
// parameters soliton-run has options for, '_' in place of '-', in the
// options' order.
std::vector<std::string> ParameterKeywords();

// A parameter of params by its keyword: where its value is, or null for the
// count of pendulums.
struct KeywordValue {
    std::string Keyword;
    const long double* Value;
};

// Every parameter of params, in ParameterKeywords' order.
std::vector<KeywordValue> ParameterValues(const ChainParams& params);

} // namespace soliton
