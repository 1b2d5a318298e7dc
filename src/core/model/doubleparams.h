#pragma once

#include "model/chain.h"

#include <cstdint>
#include <vector>

namespace soliton {

// The row of the double engine: the fields of Soliton that the equations and
// the drive use, in double. The drive's limits stay extended: they are only
// compared with, exactly, so the drive ends on the same angles as in the
// extended engine.
struct DoubleRow {
    std::vector<double> Phi;   // rad
    std::vector<double> Omega; // rad/s
    std::int32_t N = 0;
    double ArmLength = 0;   // m
    double CMPos = 0;       // m
    double Inertia = 0;     // kg m^2
    double SpringK = 0;     // N/m
    double Spacing = 0;     // m
    double Mass = 0;        // kg
    double InnerRadius = 0; // m
    double Mu = 0;
    double Dt = 0;   // s
    double Time = 0; // s
    double G = 0;    // m/s^2
    long double MaxAngle = 0; // rad
    bool Driving = false;
    bool UseMaxAngle = false;
};

// The parameters of ChainParams that the double engine computes with.
struct DoubleParams {
    double ArmLength, CMPos, Inertia, Mass, Spacing, Prestression, Dt, Mu, InnerRadius, AngularVelocity;
};

// value in double, refused (std::invalid_argument) as ToDoubleParams below
// refuses a parameter, the message naming it with its unit (" m", or empty).
double ToDoubleValue(long double value, const char* name, const char* unit);

// A value of the row (an angle, an angular velocity) in double: rounded to the
// nearest double as double arithmetic rounds, so one too small in size becomes
// a subnormal number or zero (the far tail of a kink's profile on a long
// row); only one beyond double's range is refused, as ToDoubleValue refuses it.
double ToDoubleRowValue(long double value, const char* name, const char* unit);

// params in double, for the double engine: refuses (std::invalid_argument)
// a parameter whose magnitude lies beyond double's range (above 1.8e308), or
// that is not zero but would become zero in double (below 4.9e-324),
// naming the parameter and its value. A parameter that is not a number or
// infinite passes as it is, as it would in extended precision.
DoubleParams ToDoubleParams(const ChainParams& params);

} // namespace soliton
