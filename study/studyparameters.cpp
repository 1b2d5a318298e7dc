/*
 * Lists the chain numbers a study can sweep, each with its name, unit and the ChainParams member
 * that holds it, and reads a parameter's value from a ChainParams through that member.
 * ShortestText writes a number with the fewest significant digits that read back within a
 * tolerance.
 */
#include "study/studyparameters.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The order here is the order StudyParameters returns and FindStudyParameter searches.
constexpr std::array<StudyParameter, 12> Parameters = {{
    {"pendulums", "", nullptr},
    {"arm-length", "m", &ChainParams::ArmLength},
    {"cm-position", "m", &ChainParams::CMPos},
    {"inertia", "kg m^2", &ChainParams::Inertia},
    {"mass", "kg", &ChainParams::Mass},
    {"spacing", "m", &ChainParams::Spacing},
    {"prestression", "N", &ChainParams::Prestression},
    {"dt", "s", &ChainParams::Dt},
    {"friction", "", &ChainParams::Mu},
    {"inner-radius", "m", &ChainParams::InnerRadius},
    {"angular-velocity", "rad/s", &ChainParams::AngularVelocity},
    {"max-angle", "rad", &ChainParams::MaxAngle},
}};

} // namespace

std::span<const StudyParameter> StudyParameters()
{
    return Parameters;
}

const StudyParameter* FindStudyParameter(std::string_view name)
{
    // Returns a pointer into the static table, valid for the program's life, or null for an
    // unknown name.
    for (const StudyParameter& parameter : Parameters)
        if (parameter.Name == name)
            return &parameter;
    return nullptr;
}

long double ParameterValue(const StudyParameter& parameter, const ChainParams& params)
{
    // A whole parameter reads the pendulum count; the others read their member through the member
    // pointer.
    return parameter.Whole() ? params.Count : params.*parameter.Member;
}

std::string ShortestText(long double value, long double tolerance)
{
    char text[64];
    int digits = 1;
    // Tries 1 to 20 significant digits and stops at the first whose text reads back within
    // tolerance; if none does, text keeps the 20-digit form.
    for (; digits < 21; ++digits) {
        std::snprintf(text, sizeof text, "%.*Lg", digits, value);
        if (std::fabs(std::strtold(text, nullptr) - value) <= tolerance)
            break;
    }
    // %g writes 10 as 1e+01; more digits than the exponent asks keep whole
    // numbers up to 21 digits, and other values from 1 up, written plainly.
    const char* exponent = std::strchr(text, 'e');
    const int power = exponent ? std::atoi(exponent + 1) : -1;
    // Example: 1000 with tolerance 0 matches at one digit as "1e+03"; power 3 is at least 1, so it
    // is written again with 4 digits as "1000". 1234 needs 4 digits, has no exponent (power -1)
    // and stays "1234"; 1e-05 keeps its exponent, its power being negative.
    std::snprintf(text, sizeof text, "%.*Lg", power >= digits && power < 21 ? power + 1 : digits, value);
    return text;
}
