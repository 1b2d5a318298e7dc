/*
 * Holds the table of the thirteen parameter fields the window shows and the one check box, and
 * reads their texts into ChainParams. Each row of the table pairs an edit control's name with its
 * label, unit, default text, option name, ChainParams member and option index, plus the three
 * texts its tooltip is made from. ReadChainParams relies on the table's order, since text i
 * belongs to field i. OptionFields reorders the fields by option index, and DefaultChainParams
 * sends the default texts through the same parsing path as typed ones.
 */
#include "text/parameters.h"

#include "text/numbertext.h"

#include <algorithm>
#include <stdexcept>

namespace soliton {

// Each row gives: control name, label, unit, default text, option name, ChainParams member, option
// index, meaning, usual range, and what happens beyond it. A null member marks the pendulum count,
// which is read as an integer into Count. The drawing scale's option index of -1 gives it no
// option; the other twelve rows use indices 0 to 11, once each.
const std::array<ParameterField, 13> ParameterFields = {{
    {"EditPocet", "N:", "", "22", "pendulums", nullptr, 0, "number of pendulums",
     "from 2; tens for a lecture, up to millions in double precision",
     "below 2 the Reset is refused; long rows in extended precision fall behind the speed chosen (the status bar "
     "says so), and Simulation > Precision > Double runs them many times faster"},
    {"EditDlzka", "Length of arm:", "m", "0.34", "arm-length", &ChainParams::ArmLength, 1,
     "axis to where the bands act", "0.1 to 1 m",
     "the bands' pull on the row grows as its square: longer arms make faster waves and a wider kink, shorter ones "
     "a slower, narrower kink; at 0 the pendulums no longer pull on each other"},
    {"EditMoment", "Moment of inertia CM:", "kgm^2", "0.004875", "inertia", &ChainParams::Inertia, 3,
     "moment of inertia of a pendulum", "0.001 to 0.05 kgm^2",
     "a larger moment slows everything down (the waves and the swing as 1/sqrt of it) and leaves the kink's "
     "width as it is; at 0 the step divides by zero, which is reported as a fault"},
    {"EditStiffness", "Prestression:", "kgms^-2", "3.7", "prestression", &ChainParams::Prestression, 6,
     "prestression of the bands", "1 to 20 kgms^-2",
     "stiffer bands make faster waves and a wider kink (both grow as its square root); weak bands make the kink "
     "narrower than about two spacings, and the row's graininess slows and catches it"},
    {"EditSpacing", "Spacing:", "m", "0.047", "spacing", &ChainParams::Spacing, 5,
     "distance between neighbours", "0.01 to 0.2 m, not 0",
     "the kink spans fewer pendulums as the spacing grows, so the row's graininess shows: a narrow kink slows and "
     "is caught between pendulums; a spacing of 0 is refused at Reset"},
    {"EditMass", "Mass of pendulum:", "kg", "0.54", "mass", &ChainParams::Mass, 4, "mass of a pendulum",
     "0.1 to 2 kg",
     "heavier pendulums swing faster (the gap frequency grows as sqrt of the mass) and make a narrower kink of "
     "more energy; at 0 gravity no longer holds the row, and a kink spreads out instead of keeping its shape"},
    {"EditPosTaz", "Position of CM:", "m", "0.17", "cm-position", &ChainParams::CMPos, 2,
     "axis to the centre of mass", "0 to the length of the arm, m",
     "as for the mass: further out, the pendulums swing faster and the kink is narrower and holds more energy; at "
     "0 gravity no longer holds the row"},
    {"EditView", "1 m =", "px", "300", "scale", &ChainParams::Scale, -1, "drawing scale, pixels per metre",
     "50 to 2000 px",
     "only the drawing changes, never the motion: a larger scale leaves the end of a long row outside the picture "
     "(View > Fit row shows it whole), a smaller one crowds the pendulums together"},
    {"EditDt", "dt =", "s", "0.0001", "dt", &ChainParams::Dt, 7, "integration time step",
     "1e-5 to 1e-3 s, below the stability limit --theory prints",
     "larger steps are less accurate: the held drive lags (from 0.001 s the first turn outlasts 10 s; from 0.002 "
     "s it never ends) and from about 0.01 s the row blows up; smaller steps are more accurate and slower"},
    {"EditAngle", "Max. Initial angle of first", "rad", "6.28", "max-angle", &ChainParams::MaxAngle, 11,
     "angle ending the drive in max-angle mode", "0 to 6.28 rad",
     "used only with the check box ticked: below a whole turn (6.28) the drive makes only a pulse that spreads out "
     "as waves; a whole turn or more leaves a kink, standing where the row is stopped"},
    {"EditPol", "Inner radius", "m", "0.02", "inner-radius", &ChainParams::InnerRadius, 9,
     "radius of the axle friction", "0.005 to 0.05 m",
     "the friction's braking grows in proportion to it; at 0 there is no friction whatever its coefficient"},
    {"EditF", "Friction", "", "0", "friction", &ChainParams::Mu, 8, "axle friction coefficient",
     "0 (none) to 1",
     "0.05 stops the starting kink within 40 pendulums, 0.01 lets it reach the end of 40; at 0.3 it stops "
     "within eight pendulums of the first; below 0 friction pushes instead of braking and the energy grows"},
    {"EditAngular", "Int. Angular velocity:", "s^-1", "1", "angular-velocity", &ChainParams::AngularVelocity, 10,
     "speed of the driven first pendulum", "0 to 50 s^-1",
     "a faster drive makes a faster kink, which stays well below the wave speed c0 (half of it at 40 s^-1 with the "
     "starting values); at 0 the first pendulum is held still; a negative drive turns it backwards without end, "
     "sending antikinks"},
}};

// Gives the check box's control name, its option name, then what it means when ticked and when
// clear.
const ParameterSwitch MaxAngleSwitch = {
    "CheckBox1", "max-angle-mode",
    "max-angle mode: the first pendulum is driven up to the max. initial angle, then the whole row is stopped there "
    "and released",
    "full-turn mode: the first pendulum is turned once round and released at rest"};

namespace {

// The fields with an option, in their options' order.
std::array<const ParameterField*, ParameterFields.size() - 1> OptionOrder()
{
    // Places each field at its option index. The array holds one fewer entry than the table
    // because only the scale has no option, and at() throws if an index falls outside it.
    std::array<const ParameterField*, ParameterFields.size() - 1> fields{};
    for (const ParameterField& field : ParameterFields)
        if (field.Option >= 0)
            fields.at(static_cast<std::size_t>(field.Option)) = &field;
    return fields;
}

ConversionError NamingField(std::size_t field, const ConversionError& error)
{
    // Puts the field's label in front, for example "N: 'abc' is not a valid integer value".
    return ConversionError(std::string(ParameterFields[field].Label) + " " + error.what());
}

// text with its first letter a capital.
std::string Sentence(std::string text)
{
    // Only ASCII lowercase letters are raised; any other first character is left as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

// The texts must line up with ParameterFields one for one. Parsing stops at the first field that
// fails, and the error is rethrown with that field's label; ChainParams members without a field
// keep their defaults.
ChainParams ReadChainParams(std::span<const std::string> texts, bool useMaxAngle, char decimalSeparator)
{
    if (texts.size() != ParameterFields.size())
        throw std::invalid_argument("ReadChainParams needs " + std::to_string(ParameterFields.size())
                                    + " texts, not " + std::to_string(texts.size()));

    ChainParams params;
    for (std::size_t i = 0; i < ParameterFields.size(); ++i) {
        const ParameterField& field = ParameterFields[i];
        try {
            // Writes through the pointer to member, so one loop fills every floating-point field.
            if (field.Member)
                params.*field.Member = TextToExtended(texts[i], decimalSeparator);
            else
                params.Count = TextToInt32(texts[i]);
        } catch (const ConversionError& error) {
            throw NamingField(i, error);
        }
    }
    // Set after every text has parsed, so a refusal never returns partly filled parameters.
    params.UseMaxAngle = useMaxAngle;
    return params;
}

std::span<const ParameterField* const> OptionFields()
{
    // Built on first use; the returned span points into this static array and stays valid.
    static const std::array<const ParameterField*, ParameterFields.size() - 1> fields = OptionOrder();
    return fields;
}

// For the moment of inertia this gives "Moment of inertia of a pendulum, in kgm^2.", then "Usually
// 0.001 to 0.05 kgm^2." and the "Beyond that range" line. A field with an empty unit, like N or
// the friction, leaves out the ", in" part.
std::string FieldTip(const ParameterField& field)
{
    std::string tip = Sentence(field.Meaning);
    if (*field.Unit)
        tip += std::string(", in ") + field.Unit;
    tip += ".\nUsually " + std::string(field.Range) + ".\nBeyond that range: " + field.Beyond + ".";
    return tip;
}

std::string SwitchTip(const ParameterSwitch& check)
{
    // Joins the checked meaning and the clear meaning on two lines.
    return "Checked: " + std::string(check.Meaning) + ".\nClear: " + check.Clear + ".";
}

std::size_t FieldIndex(const ParameterField& field)
{
    // The index comes from pointer arithmetic, so field must be an element of ParameterFields
    // itself, not a copy.
    return static_cast<std::size_t>(&field - ParameterFields.data());
}

std::string DefaultText(const ParameterField& field, char decimalSeparator)
{
    // Swaps the point for the window's separator, so "0.34" becomes "0,34" for ','. Texts without
    // a point, like "22", are unchanged.
    std::string text = field.DefaultText;
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

ChainParams DefaultChainParams()
{
    // Parses the default texts with '.' through ReadChainParams, with max-angle mode off, so
    // defaults go through the same conversions as typed values.
    std::array<std::string, ParameterFields.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = DefaultText(ParameterFields[i], '.');
    return ReadChainParams(texts, false, '.');
}

} // namespace soliton
