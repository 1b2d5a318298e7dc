#pragma once

#include "setup/setup.h"
#include "start/startstate.h"

#include <vector>

namespace soliton {

class ChainForm;

// The setup the window's fields and check box hold, with the precision
// chosen for the next Reset and the animation's speed, its texts with '.' for
// the locale's decimal separator. Throws ConversionError naming the field, as
// Reset would, when a text does not convert: a setup is kept only of texts
// that build a chain.
Setup SetupOfWindow(const ChainForm& form);

// Puts the setup's texts into the fields, with the locale's decimal separator
// for '.', and sets the check box, as if the user had typed them: the chain
// changes at the next Reset. The precision and the speed are left to the
// caller: a preset keeps those chosen, a setup file sets them.
void ShowSetup(ChainForm& form, const Setup& setup);

// The starts setup records, each read as soliton-run reads its option (a
// profile from its file). Throws std::invalid_argument or ProfileError
// naming the start and what is wrong.
std::vector<StartState> StartsOfSetup(const Setup& setup);

// Puts params into the fields as the shortest texts that the window's
// conversion reads back as the same values, with the locale's decimal
// separator, and sets the check box: the parameters of a saved state, which
// the next Reset builds a row from.
void ShowParams(ChainForm& form, const ChainParams& params);

} // namespace soliton
