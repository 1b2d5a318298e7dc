#pragma once

#include "text/numbertext.h"

#include <string>

namespace soliton {

// The message of the ConversionError that convert throws, or a note that it
// threw none. Any other exception passes through and fails the test.
template <class Convert>
std::string ConversionMessage(Convert convert)
{
    try {
        convert();
    } catch (const ConversionError& error) {
        return error.what();
    }
    return "(no ConversionError)";
}

} // namespace soliton
