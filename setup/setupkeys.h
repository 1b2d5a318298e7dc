#pragma once

#include <cstddef>
#include <string_view>

// The names a setup file gives to what it holds. The parameter fields take the
// names of soliton-run's options without their dashes, so that a file and a
// command line read alike.

// The member naming the format, and the value that marks a Soliton setup.
constexpr std::string_view FormatKey = "format";
constexpr std::string_view FormatName = "soliton-setup";

// The member holding the format version, a whole number from 1.
constexpr std::string_view VersionKey = "version";

// The member holding the max-angle check box, true or false; false if absent.
constexpr std::string_view MaxAngleModeKey = "max-angle-mode";

// The member naming the engine the row runs in, "extended" or "double"
// (PrecisionName); extended if absent, as in every file of version 1.
constexpr std::string_view PrecisionKey = "precision";

// The key of the parameter field ParameterFields[field].
std::string_view FieldKey(std::size_t field);
