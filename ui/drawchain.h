#pragma once

#include <cstdint>

class Engine;

// Paints the row of the window's engine (Form1->Chain()) into Form1->Image1 from nothing and writes the
// simulated time and the three energies into the window's readout labels.
//
// In order: clears the image to white (always from the canvas's first pen and
// brush, so that a drawing that failed part-way never tints the next one);
// the axis, blue and 2 pixels wide, at mid-height; each pendulum as a black
// stroke from the axis to its tip with a red disk there; the front pendulum
// (one FindFront call) drawn again with a yellow disk; black bands joining
// neighbouring tips; for ends that are not the reference's, a bracket at each
// fixed end's axis point and a ring's closing band; then the readouts, each energy computed just after the
// caption before it has been set. That is the picture at the typed scale; any
// other view of the image (fitted, zoomed, panned) draws the row through its
// mapping instead, as a band of tips where the pendulums stand closer than 2
// pixels (see DrawViewedRow), and the readouts the same way. A pendulum the
// hand holds (Image1->Held()) is drawn at the pointer's angle, and what the
// picture shows is recorded in Image1->Drawn() for the mouse to pick from.
//
// Throws std::logic_error when there is no chain, and FloatingPointError for a
// position or readout that is not finite or out of range (an infinite angle, a
// scale too large); the drawing stops there, and what was drawn and the
// captions already set stay.
void DrawChain();

// What the readouts of a drawing show, with the front pendulum: all of it a
// sweep over the whole row, which for a long row costs far more than its
// picture. The window computes it on its worker thread right after the steps.
struct RowReadouts {
    std::int32_t Front = 0;
    long double Time = 0;
    long double Kinetic = 0;
    long double Potential = 0;
    long double Spring = 0;
};

// The front (one FindFront call) and the readouts of chain, in that order;
// throws FloatingPointError for a fault.
RowReadouts ReadRow(Engine& chain);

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
