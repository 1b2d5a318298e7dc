#include "text/parameters.h"

#include "text/numbertext.h"

#include <algorithm>
#include <stdexcept>

const std::array<ParameterField, 13> ParameterFields = {{
    {"EditPocet", "N:", "", "22"},
    {"EditDlzka", "Length of arm:", "m", "0.34"},
    {"EditMoment", "Moment of inertia CM:", "kgm^2", "0.004875"},
    {"EditStiffness", "Prestression:", "kgms^-2", "3.7"},
    {"EditSpacing", "Spacing:", "m", "0.047"},
    {"EditMass", "Mass of pendulum:", "kg", "0.54"},
    {"EditPosTaz", "Position of CM:", "m", "0.17"},
    {"EditView", "1 m =", "px", "300"},
    {"EditDt", "dt =", "s", "0.0001"},
    {"EditAngle", "Max. Initial angle of first", "rad", "6.28"},
    {"EditPol", "Inner radius", "m", "0.02"},
    {"EditF", "Friction", "", "0"},
    {"EditAngular", "Int. Angular velocity:", "s^-1", "1"},
}};

namespace {

// Where the floating-point fields go: ParameterFields[1] onwards, in order.
constexpr std::array<long double ChainParams::*, 12> ExtendedMembers = {
    &ChainParams::ArmLength,   &ChainParams::Inertia, &ChainParams::Prestression,
    &ChainParams::Spacing,     &ChainParams::Mass,    &ChainParams::CMPos,
    &ChainParams::Scale,       &ChainParams::Dt,      &ChainParams::MaxAngle,
    &ChainParams::InnerRadius, &ChainParams::Mu,      &ChainParams::AngularVelocity,
};

ConversionError NamingField(std::size_t field, const ConversionError& error)
{
    return ConversionError(std::string(ParameterFields[field].Label) + " " + error.what());
}

} // namespace

ChainParams ReadChainParams(std::span<const std::string> texts, bool useMaxAngle, char decimalSeparator)
{
    if (texts.size() != ParameterFields.size())
        throw std::invalid_argument("ReadChainParams needs " + std::to_string(ParameterFields.size())
                                    + " texts, not " + std::to_string(texts.size()));

    ChainParams params;
    try {
        params.Count = TextToInt32(texts[0]);
    } catch (const ConversionError& error) {
        throw NamingField(0, error);
    }
    for (std::size_t i = 0; i < ExtendedMembers.size(); ++i) {
        try {
            params.*ExtendedMembers[i] = TextToExtended(texts[i + 1], decimalSeparator);
        } catch (const ConversionError& error) {
            throw NamingField(i + 1, error);
        }
    }
    params.UseMaxAngle = useMaxAngle;
    return params;
}

std::string DefaultText(const ParameterField& field, char decimalSeparator)
{
    std::string text = field.DefaultText;
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

ChainParams DefaultChainParams()
{
    std::array<std::string, ParameterFields.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = DefaultText(ParameterFields[i], '.');
    return ReadChainParams(texts, false, '.');
}
