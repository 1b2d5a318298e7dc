#pragma once

#include <cstdint>

class QImage;

namespace soliton {

class Engine;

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

// The time and the energies of readouts in the top left corner of frame,
// dark on a pale box that keeps them legible over the row, in the readout
// format with the decimal separator given. The text and its box are drawn at
// size times their size in the window's recording (13-pixel text 8 pixels
// from the corner), in the frame's own pixels.
void DrawReadoutsCorner(QImage& frame, const RowReadouts& readouts, char separator, double size = 1);

} // namespace soliton
