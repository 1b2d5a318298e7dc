#pragma once

#include "picture/canvas.h"
#include "picture/drawnrow.h"
#include "picture/rowview.h"

#include <cstdint>
#include <optional>

namespace soliton {

class Engine;

// Draws the row of chain as drawn records it, through a mapping other than
// the typed scale: the figures of the typed scale (stroke, red disk, yellow
// disk at the front, bands between the tips) while neighbours stand at least
// DenseSpacing pixels apart, and otherwise the row as a band: in each column a
// pink fill from the axis to the tips standing there and a black run over
// their tips, the curve of the tips, with the front drawn over it as a stroke
// and a yellow disk, so that it shows at any density. Only the pendulums
// drawn records, those within reach of the image, are drawn, at the angles it
// holds: the held pendulum at the pointer's. Unless the front is given, calls
// FindFront once, after the pendulums and before the bands, as the typed
// drawing does.
//
// Positions are formed in double, which is ample for pixels. An angle or a
// place that is not finite, or a pixel beyond the 64-bit range, throws
// FloatingPointError as an invalid operation.
void DrawViewedRow(Canvas& canvas, Engine& chain, const DrawnRow& drawn, std::int32_t width,
                   std::optional<std::int32_t> front);

// Neighbours standing closer than this many pixels are drawn as a band.
inline constexpr double DenseSpacing = 2;

} // namespace soliton
