#pragma once

#include "model/chain.h"

#include <array>
#include <span>
#include <string>

// One parameter edit field of the window.
struct ParameterField {
    const char* Control;     // objectName of the edit field in the window
    const char* Label;       // caption of its label in the window
    const char* Unit;        // caption of its unit text ("" where there is none)
    const char* DefaultText; // starting text, written with '.' as decimal separator
};

// The thirteen edit fields in the order in which Reset converts them.
extern const std::array<ParameterField, 13> ParameterFields;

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
