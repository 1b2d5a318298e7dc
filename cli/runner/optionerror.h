#pragma once

#include <stdexcept>

namespace soliton {

// A command line that cannot be run: an unknown option, a missing or malformed
// value. The message names the option and quotes the text.
class OptionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace soliton
