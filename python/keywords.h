#pragma once

#include <string>
#include <vector>

namespace soliton {

// The keyword arguments of the chain's parameters: the setup keys of the
// parameters soliton-run has options for, '_' in place of '-', in the
// options' order.
std::vector<std::string> ParameterKeywords();

} // namespace soliton
