#pragma once

#include "picture/readouts.h"

namespace soliton {

class ChainForm;

// Paints the row of form's engine (form.Chain()) into form.Image1 from
// nothing and writes the simulated time and the three energies into its
// readout labels; returns the front and the readouts shown.
//
// The picture is DrawRowPicture's (picture/rowpicture.h) through the image's
// view, with one FindFront call; then the readouts, each energy computed just
// after the caption before it has been set. A pendulum the hand holds
// (form.Image1->Held()) is drawn at the pointer's angle, and what the picture
// shows is recorded in form.Image1->Drawn() for the mouse to pick from.
//
// Throws std::logic_error when there is no chain, and FloatingPointError for a
// position or readout that is not finite or out of range (an infinite angle, a
// scale too large); the drawing stops there, and what was drawn and the
// captions already set stay.
RowReadouts DrawChain(ChainForm& form);

// DrawChain with the front and readouts computed before by ReadRow: the same
// picture and captions, with no sweep of the row beyond what lies in view.
void DrawChain(ChainForm& form, const RowReadouts& readouts);

// The picture alone again, with the engine's remembered front (the one the last
// drawing showed) and the readouts left as they are: for a change of the view.
void RedrawPicture(ChainForm& form);

} // namespace soliton
