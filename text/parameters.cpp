/*
 * Describes the thirteen chain parameters in one table and turns their texts into a ChainParams.
 * Each entry holds a field name, its label, unit and default text, the word of its option, the
 * ChainParams member it sets, its place among the options and two help texts. ReadChainParams
 * parses one text per entry in table order, the count as an integer and every other member as an
 * extended number; OptionFields orders the entries by option number, and DefaultChainParams reads
 * the table's own default texts.
 */
#include "text/parameters.h"

#include "text/numbertext.h"

#include <algorithm>
#include <stdexcept>

// The option numbers 0 to 11 are each used once and the scale alone has -1, so OptionOrder fills
// its twelve slots exactly; a repeated number would overwrite one slot and leave another null.
const std::array<ParameterField, 13> ParameterFields = {{
    {"EditPocet", "N:", "", "22", "pendulums", nullptr, 0, "number of pendulums",
     "from 2; tens for a lecture, up to millions in double precision"},
    {"EditDlzka", "Length of arm:", "m", "0.34", "arm-length", &ChainParams::ArmLength, 1,
     "axis to where the bands act", "0.1 to 1 m"},
    {"EditMoment", "Moment of inertia CM:", "kgm^2", "0.004875", "inertia", &ChainParams::Inertia, 3,
     "moment of inertia of a pendulum", "0.001 to 0.05 kgm^2"},
    {"EditStiffness", "Prestression:", "kgms^-2", "3.7", "prestression", &ChainParams::Prestression, 6,
     "prestression of the bands", "1 to 20 kgms^-2"},
    {"EditSpacing", "Spacing:", "m", "0.047", "spacing", &ChainParams::Spacing, 5,
     "distance between neighbours", "0.01 to 0.2 m, not 0"},
    {"EditMass", "Mass of pendulum:", "kg", "0.54", "mass", &ChainParams::Mass, 4, "mass of a pendulum",
     "0.1 to 2 kg"},
    {"EditPosTaz", "Position of CM:", "m", "0.17", "cm-position", &ChainParams::CMPos, 2,
     "axis to the centre of mass", "0 to the length of the arm, m"},
    {"EditView", "1 m =", "px", "300", "scale", &ChainParams::Scale, -1, "drawing scale, pixels per metre",
     "50 to 2000 px"},
    {"EditDt", "dt =", "s", "0.0001", "dt", &ChainParams::Dt, 7, "integration time step",
     "1e-5 to 1e-3 s, below the stability limit --theory prints"},
    {"EditAngle", "Max. Initial angle of first", "rad", "6.28", "max-angle", &ChainParams::MaxAngle, 11,
     "angle ending the drive in max-angle mode", "0 to 6.28 rad"},
    {"EditPol", "Inner radius", "m", "0.02", "inner-radius", &ChainParams::InnerRadius, 9,
     "radius of the axle friction", "0.005 to 0.05 m"},
    {"EditF", "Friction", "", "0", "friction", &ChainParams::Mu, 8, "axle friction coefficient",
     "0 (none) to 1"},
    {"EditAngular", "Int. Angular velocity:", "s^-1", "1", "angular-velocity", &ChainParams::AngularVelocity, 10,
     "speed of the driven first pendulum", "0 to 50 s^-1"},
}};

namespace {

// The fields with an option, in their options' order.
std::array<const ParameterField*, ParameterFields.size() - 1> OptionOrder()
{
    // at throws std::out_of_range for an option number beyond the last slot.
    std::array<const ParameterField*, ParameterFields.size() - 1> fields{};
    for (const ParameterField& field : ParameterFields)
        if (field.Option >= 0)
            fields.at(static_cast<std::size_t>(field.Option)) = &field;
    return fields;
}

ConversionError NamingField(std::size_t field, const ConversionError& error)
{
    // The field's label leads the message, so a bad spacing reports "Spacing: " followed by the
    // converter's own words.
    return ConversionError(std::string(ParameterFields[field].Label) + " " + error.what());
}

} // namespace

ChainParams ReadChainParams(std::span<const std::string> texts, bool useMaxAngle, char decimalSeparator)
{
    if (texts.size() != ParameterFields.size())
        throw std::invalid_argument("ReadChainParams needs " + std::to_string(ParameterFields.size())
                                    + " texts, not " + std::to_string(texts.size()));

    ChainParams params;
    for (std::size_t i = 0; i < ParameterFields.size(); ++i) {
        const ParameterField& field = ParameterFields[i];
        try {
            // Only the count has no member pointer; it goes to Count through the integer reader.
            if (field.Member)
                params.*field.Member = TextToExtended(texts[i], decimalSeparator);
            else
                params.Count = TextToInt32(texts[i]);
        } catch (const ConversionError& error) {
            // The first bad text ends the reading, and the partly filled params are discarded.
            throw NamingField(i, error);
        }
    }
    // UseMaxAngle has no entry in the table, so it comes from the argument alone.
    params.UseMaxAngle = useMaxAngle;
    return params;
}

std::span<const ParameterField* const> OptionFields()
{
    // Built once, on the first call, and shared by every later call.
    static const std::array<const ParameterField*, ParameterFields.size() - 1> fields = OptionOrder();
    return fields;
}

std::size_t FieldIndex(const ParameterField& field)
{
    // field must be an element of ParameterFields itself, since the index is its distance from the
    // table's start.
    return static_cast<std::size_t>(&field - ParameterFields.data());
}

std::string DefaultText(const ParameterField& field, char decimalSeparator)
{
    std::string text = field.DefaultText;
    // Every point becomes the separator, so "0.0001" with ',' gives "0,0001"; a text without a
    // point, such as "22", is unchanged.
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

ChainParams DefaultChainParams()
{
    std::array<std::string, ParameterFields.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = DefaultText(ParameterFields[i], '.');
    // The defaults go through the same parsing as typed texts, with the point on both sides and
    // max-angle mode off.
    return ReadChainParams(texts, false, '.');
}
