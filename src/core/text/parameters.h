#pragma once

#include "model/chain.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace soliton {

// One parameter of the chain: its edit field in the window, its setup key,
// its option of soliton-run and its place in ChainParams. The one table of
// the parameters: the window's form, the setup reader and writer, the
// runner's options and --help and the studies' parameters are made from it.
struct ParameterField {
    const char* Control;     // objectName of the edit field in the window
    const char* Label;       // caption of its label in the window
    const char* Unit;        // caption of its unit text ("" where there is none), spelt so everywhere
    const char* DefaultText; // starting text, written with '.' as decimal separator
    const char* Key;         // setup key; where Option says so also soliton-run's option "--Key",
                             // a study's parameter NAME and a summary's column
    long double ChainParams::*Member; // where the value is kept; null for the count of pendulums
    int Option;              // place among soliton-run's parameter options (their --help, the
                             // studies' parameters, the summary's columns), from 0; -1 for none
    const char* Meaning;     // what it is, as --help says it
    const char* Range;       // the usual range, with its unit
    const char* Beyond;      // what happens outside that range
};

// A check box of the window, with its setup key and what it does checked
// and clear.
struct ParameterSwitch {
    const char* Control; // objectName of the check box in the window
    const char* Key;     // setup key, and soliton-run's option "--Key"
    const char* Meaning; // what it does when checked
    const char* Clear;   // what happens when it is clear
};

// The thirteen edit fields in the order in which Reset converts them.
extern const std::array<ParameterField, 13> ParameterFields;

// The max-angle check box.
extern const ParameterSwitch MaxAngleSwitch;

// The tooltip of a field: its meaning and unit, its usual range and what
// happens beyond it, one sentence a line, e.g.
//   "Spacing: distance between neighbours, in m.\nUsually 0.01 to 0.2 m, not 0.\nBeyond that range: ..."
std::string FieldTip(const ParameterField& field);

// The tooltip of a check box: what it does checked and clear.
std::string SwitchTip(const ParameterSwitch& check);

// The fields that have an option of soliton-run, in the options' order: all
// but the drawing scale (nothing is drawn).
std::span<const ParameterField* const> OptionFields();

// The index in ParameterFields of field, an element of it.
std::size_t FieldIndex(const ParameterField& field);

// Converts the thirteen texts (same order as ParameterFields) and the max-angle
// check box into a ChainParams: the count with TextToInt32, the others with
// TextToExtended. The first text that does not convert throws ConversionError
// naming the field by its label, then the quoted text, e.g.
//   "Moment of inertia CM: '0,00x' is not a valid floating point value"
// Nothing else is checked here (the model refuses counts < 2 and zero spacing
// itself). Throws std::invalid_argument for a number of texts other than 13.
ChainParams ReadChainParams(std::span<const std::string> texts, bool useMaxAngle, char decimalSeparator);

// The starting text of a field for a locale whose decimal separator is
// decimalSeparator (the '.' of DefaultText replaced).
std::string DefaultText(const ParameterField& field, char decimalSeparator);

// The parameters the window starts with: the starting texts of all fields read
// with '.', and the max-angle check box clear.
ChainParams DefaultChainParams();

} // namespace soliton
