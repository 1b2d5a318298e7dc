#pragma once

#include "picture/readouts.h"

namespace soliton {

// Paints the row of the window's engine (Form1->Chain()) into Form1->Image1 from nothing and writes the
// simulated time and the three energies into the window's readout labels.
//
// The picture is DrawRowPicture's (picture/rowpicture.h) through the image's
// view, with one FindFront call; then the readouts, each energy computed just
// after the caption before it has been set. A pendulum the hand holds
// (Image1->Held()) is drawn at the pointer's angle, and what the picture
// shows is recorded in Image1->Drawn() for the mouse to pick from.
//
// Throws std::logic_error when there is no chain, and FloatingPointError for a
// position or readout that is not finite or out of range (an infinite angle, a
// scale too large); the drawing stops there, and what was drawn and the
// captions already set stay.
void DrawChain();

// DrawChain with the front and readouts computed before by ReadRow: the same
// picture and captions, with no sweep of the row beyond what lies in view.
void DrawChain(const RowReadouts& readouts);

// The front and readouts the last drawing showed: what the window's
// followers (the course recorder, the analysis window) record after a
// drawing, instead of sweeping the row for them again.
const RowReadouts& ShownReadouts();

// The picture alone again, with the engine's remembered front (the one the last
// drawing showed) and the readouts left as they are: for a change of the view.
void RedrawPicture();

} // namespace soliton
