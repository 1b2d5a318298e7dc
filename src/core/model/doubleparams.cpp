#include "model/doubleparams.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace soliton {

// The comparisons are quiet, so a NaN raises no flag, and the conversion is
// made only of a value in range, read back from memory so that no compiler
// may form it before the test; it raises no flag either.
double ToDoubleValue(long double value, const char* name, const char* unit)
{
    const long double magnitude = std::fabs(value);
    // Infinities pass because of the isfinite test, and NaN passes because isgreater is false for
    // it.
    const bool tooLarge = std::isgreater(magnitude, static_cast<long double>(DBL_MAX)) && std::isfinite(value);
    // The bound is half the smallest subnormal. For example, 1e-330 is refused, while 4e-324
    // passes and rounds to 4.9e-324.
    const bool tooSmall = magnitude != 0 && std::isless(magnitude, static_cast<long double>(DBL_TRUE_MIN) / 2);
    if (tooLarge || tooSmall) {
        char text[48];
        std::snprintf(text, sizeof text, "%.6Lg", value);
        throw std::invalid_argument(std::string("The ") + name + " " + text + unit +
                                    (tooLarge ? " is too large" : " is too small") +
                                    " for double precision, whose numbers lie between 4.9e-324 and 1.8e308 in "
                                    "size: build this row in extended precision");
    }
    const volatile long double inRange = value;
    return static_cast<double>(inRange);
}

double ToDoubleRowValue(long double value, const char* name, const char* unit)
{
    if (std::fabs(value) < static_cast<long double>(DBL_MIN)) {
        const volatile long double tiny = value;
        return static_cast<double>(tiny);
    }
    return ToDoubleValue(value, name, unit);
}

DoubleParams ToDoubleParams(const ChainParams& params)
{
    DoubleParams d;
    d.ArmLength = ToDoubleValue(params.ArmLength, "arm length", " m");
    d.CMPos = ToDoubleValue(params.CMPos, "centre of mass position", " m");
    d.Inertia = ToDoubleValue(params.Inertia, "moment of inertia", " kg m^2");
    d.Mass = ToDoubleValue(params.Mass, "mass", " kg");
    d.Spacing = ToDoubleValue(params.Spacing, "spacing", " m");
    d.Prestression = ToDoubleValue(params.Prestression, "prestression", " N");
    d.Dt = ToDoubleValue(params.Dt, "time step", " s");
    d.Mu = ToDoubleValue(params.Mu, "friction coefficient", "");
    d.InnerRadius = ToDoubleValue(params.InnerRadius, "inner radius", " m");
    d.AngularVelocity = ToDoubleValue(params.AngularVelocity, "angular velocity", " rad/s");
    return d;
}

} // namespace soliton
