#pragma once

// Paints the row of Sol into Form1->Image1 from nothing and writes the
// simulated time and the three energies into the window's readout labels.
//
// In order: clears the image to white (always from the canvas's first pen and
// brush, so that a drawing that failed part-way never tints the next one);
// the axis, blue and 2 pixels wide, at mid-height; each pendulum as a black
// stroke from the axis to its tip with a red disk there; the front pendulum
// (one FindFront call) drawn again with a yellow disk; black bands joining
// neighbouring tips; then the readouts, each energy computed just after the
// caption before it has been set. That is the picture at the typed scale; any
// other view of the image (fitted, zoomed, panned) draws the row through its
// mapping instead, as a band of tips where the pendulums stand closer than 2
// pixels (see DrawViewedRow), and the readouts the same way.
//
// Throws std::logic_error when there is no chain, and FloatingPointError for a
// position or readout that is not finite or out of range (an infinite angle, a
// scale too large); the drawing stops there, and what was drawn and the
// captions already set stay.
void DrawChain();
