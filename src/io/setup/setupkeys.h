#pragma once

#include <cstddef>
#include <string_view>

namespace soliton {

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

// The member holding the animation's speed as the factor's text, "0.1", "0.3",
// "1", "3" or "10" (SpeedText); the default 0.3 if absent, as in every file
// of versions 1 and 2. A text rather than a JSON number, so that the factor
// is matched exactly whatever a reader makes of a decimal.
constexpr std::string_view SpeedKey = "speed";

// The members naming how the row is stepped: the integrator, "classic",
// "rkn4" or "symplectic" (IntegratorName), and the drive, "held" or "exact"
// (DriveName); classic and held if absent, as in every file of versions 1 to 3.
constexpr std::string_view IntegratorKey = "integrator";
constexpr std::string_view DriveKey = "drive";

// The member naming the ends of the row, "driven-free", ..., or "ring"
// (EndsName); driven-free if absent, as in every file of versions 1 to 4.
constexpr std::string_view EndsKey = "ends";
// The member listing the starts, an array of texts "name=value" as
// Setup::Starts holds them; none if absent, as in every file of versions 1
// to 4.
constexpr std::string_view StartsKey = "starts";

// The text a setup file gives the speed AnimationSpeeds[index]: its name
// without the sign of multiplication, written with a point in every locale.
std::string_view SpeedText(std::size_t index);

// The key of the parameter field ParameterFields[field].
std::string_view FieldKey(std::size_t field);

} // namespace soliton
