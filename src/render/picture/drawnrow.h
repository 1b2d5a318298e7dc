#pragma once

#include "picture/rowview.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace soliton {

class Engine;

// The pendulum the hand holds, as the picture shows it: at the pointer's
// angle (rad) rather than the model's, which catches up only over the steps
// that follow, so that its tip follows the mouse without lag.
struct HeldPendulum {
    std::int32_t Index = 0;
    long double Angle = 0;
};

// What a drawing showed of the row: the mapping it drew through and the
// angles of the pendulums within reach of the image, the held one's replaced
// by the pointer's. The mouse picks pendulums from it, so that a press finds
// what it was pressed on even while the next steps run and the engine may not
// be read. It holds as many angles as pendulums can reach into the image.
struct DrawnRow {
    ViewMapping Mapping;
    double Step = 0;     // px from one pendulum to the next along the row
    double TipScale = 0; // arm length times the mapping's ScaleY, px
    std::int32_t First = 0;
    std::vector<double> Angles; // of pendulums First, First + 1, ..., rad
    std::optional<HeldPendulum> Held;

    // One past the last pendulum recorded.
    std::int32_t End() const { return First + static_cast<std::int32_t>(Angles.size()); }

    // The angle pendulum i is drawn at: the held one's, the recorded one, or
    // for a pendulum beyond the image (the front may lie there) chain's.
    double AngleOf(const Engine& chain, std::int32_t i) const;

    // Where pendulum i hangs from the axis: column, and the axis's height.
    double PivotX(std::int32_t i) const { return Mapping.OriginX + i * Step; }
    double PivotY() const { return Mapping.AxisY; }
};

// Records into row the pendulums of chain whose figures (or the bands from
// them) can reach within 6 px of an image width px wide through mapping, with
// held drawn at its own angle. The angles are rounded to double, ample for
// pixels; one that is not finite there is recorded as it is and faults where
// it is drawn.
void RecordRow(DrawnRow& row, const Engine& chain, const ViewMapping& mapping, std::int32_t width,
               std::optional<HeldPendulum> held);

// The radius of a tip's disc as drawn, px, and how far beyond a figure a
// press still takes it: a few pixels, enough to hit a thin arm.
inline constexpr double DiscRadius = 5;
inline constexpr double PickReach = 3;

// The pendulum of row a press at (x, y) in the image takes: its arm or disc
// within PickReach, the nearest tip where several are. Only the pendulums
// standing within a disc and the reach of column x are looked at, so it costs
// little however long the row. Empty where there is none, or nothing drawn.
std::optional<std::int32_t> PickDrawn(const DrawnRow& row, double x, double y);

} // namespace soliton
