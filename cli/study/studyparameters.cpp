#include "study/studyparameters.h"

#include "text/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace soliton {

namespace {

// The study parameters, made from the parameter table in the options' order.
std::vector<StudyParameter> MakeParameters()
{
    std::vector<StudyParameter> parameters;
    for (const ParameterField* field : OptionFields())
        parameters.push_back({field->Key, field->Unit, field->Member});
    return parameters;
}

} // namespace

std::span<const StudyParameter> StudyParameters()
{
    static const std::vector<StudyParameter> parameters = MakeParameters();
    return parameters;
}

const StudyParameter* FindStudyParameter(std::string_view name)
{
    for (const StudyParameter& parameter : StudyParameters())
        if (parameter.Name == name)
            return &parameter;
    return nullptr;
}

long double ParameterValue(const StudyParameter& parameter, const ChainParams& params)
{
    return parameter.Whole() ? params.Count : params.*parameter.Member;
}

std::string ShortestText(long double value, long double tolerance)
{
    char text[64];
    int digits = 1;
    for (; digits < 21; ++digits) {
        std::snprintf(text, sizeof text, "%.*Lg", digits, value);
        if (std::fabs(std::strtold(text, nullptr) - value) <= tolerance)
            break;
    }
    // %g writes 10 as 1e+01; more digits than the exponent asks keep whole
    // numbers up to 21 digits, and other values from 1 up, written plainly.
    const char* exponent = std::strchr(text, 'e');
    const int power = exponent ? std::atoi(exponent + 1) : -1;
    std::snprintf(text, sizeof text, "%.*Lg", power >= digits && power < 21 ? power + 1 : digits, value);
    return text;
}

} // namespace soliton
