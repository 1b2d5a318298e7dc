#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace soliton {

// Where one pendulum is drawn in the side view, in pixels of the image (y
// growing downwards), whatever the view's zoom and pan: its arm is the stroke
// from (X, AxisY) to (X, TipY), with a disc around the tip.
struct PendulumFigure {
    double X;
    double AxisY;
    double TipY;
};

// The pendulum a press at (x, y) grabs: of the figures whose arm or disc (of
// discRadius px around the tip) comes within reach px of the pointer, the
// nearest; where several touch the pointer, as where pendulums stand closer
// than their discs are wide, the one with the nearest tip. Empty when none is
// within reach. Figures are indexed as the row's pendulums.
std::optional<std::int32_t> PickPendulum(std::span<const PendulumFigure> figures, double x, double y,
                                         double discRadius, double reach);

} // namespace soliton
