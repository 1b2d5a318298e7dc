#pragma once

#include "setup/setup.h"

#include <array>

class QMenu;

namespace soliton {

class ChainForm;

// A named setup of the Presets menu.
struct Preset {
    const char* Name; // the menu's text, with its mnemonic
    const char* Tip;  // what the preset shows, the entry's tooltip
    Setup Values;     // texts with '.' as decimal separator
};

// The default kink; a pulse in max-angle mode; a kink that axle friction
// stops part-way down the row; a long row drawn whole.
const std::array<Preset, 4>& Presets();

// Fills the fields and the check box with the preset (with the locale's
// decimal separator) and presses Reset, as the user would.
void ApplyPreset(ChainForm& form, const Preset& preset);

// One action per preset in menu, each applying its preset to form.
void FillPresetsMenu(QMenu& menu, ChainForm& form);

} // namespace soliton
