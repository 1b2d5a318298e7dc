#pragma once

#include "setup.h"

class TForm1;

// The setup the window's fields and check box hold, with the precision
// chosen for the next Reset and the animation's speed, its texts with '.' for
// the locale's decimal separator. Throws ConversionError naming the field, as
// Reset would, when a text does not convert: a setup is kept only of texts
// that build a chain.
Setup SetupOfWindow(const TForm1& form);

// Puts the setup's texts into the fields, with the locale's decimal separator
// for '.', and sets the check box and the speed of the animation (whose menu
// follows the form), as if the user had typed and chosen them: the chain
// changes at the next Reset. The precision is left to the caller, which shows
// the choice in its menu.
void ShowSetup(TForm1& form, const Setup& setup);
