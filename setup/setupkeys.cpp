#include "setup/setupkeys.h"

#include "text/parameters.h"
#include "play/speed.h"

#include <stdexcept>
#include <string>

namespace {

// Each field's key, found through the name of its control so that the order of
// ParameterFields is stated in one place only.
struct FieldName {
    std::string_view Control;
    std::string_view Key;
};

constexpr FieldName FieldNames[] = {
    {"EditPocet", "pendulums"},
    {"EditDlzka", "arm-length"},
    {"EditMoment", "inertia"},
    {"EditStiffness", "prestression"},
    {"EditSpacing", "spacing"},
    {"EditMass", "mass"},
    {"EditPosTaz", "cm-position"},
    {"EditView", "scale"},
    {"EditDt", "dt"},
    {"EditAngle", "max-angle"},
    {"EditPol", "inner-radius"},
    {"EditF", "friction"},
    {"EditAngular", "angular-velocity"},
};

} // namespace

std::string_view FieldKey(std::size_t field)
{
    const std::string_view control = ParameterFields.at(field).Control;
    for (const FieldName& name : FieldNames)
        if (name.Control == control)
            return name.Key;
    throw std::logic_error("The parameter field " + std::string(control) + " has no setup key");
}

std::string_view SpeedText(std::size_t index)
{
    const std::string_view name = AnimationSpeeds.at(index).Name;
    return name.substr(0, name.find(' '));
}
