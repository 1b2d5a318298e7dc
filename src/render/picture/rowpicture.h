#pragma once

#include "picture/canvas.h"
#include "picture/drawnrow.h"
#include "picture/rowview.h"

#include <cstdint>
#include <optional>

namespace soliton {

class Engine;

// Paints the row of chain from nothing into an image width × height pixels
// large (logical pixels: the canvas draws them at its bitmap's resolution),
// through view, which it first lets follow the row and the image. The window
// draws its picture with it, and an offline run its video's frames.
//
// In order: clears the image to white (always from the canvas's first pen and
// brush, so that a drawing that failed part-way never tints the next one);
// at the typed scale the axis, blue and 2 pixels wide, at mid-height; each
// pendulum as a black stroke from the axis to its tip with a red disk there;
// the front pendulum drawn again with a yellow disk; black bands joining
// neighbouring tips; for ends that are not the reference's, a bracket at
// each fixed end's axis point and a ring's closing band. Any other view draws the row through its mapping
// instead, as a band of tips where the pendulums stand closer than 2 pixels
// (see DrawViewedRow). A held pendulum is drawn at its own angle, and what
// the picture shows is recorded in drawn for the mouse to pick from. The
// front is found (one FindFront call, after the disks) unless it is given.
//
// Throws std::logic_error when chain holds no row, and FloatingPointError for
// a position that is not finite or out of range (an infinite angle, a scale
// too large); the drawing stops there, and what was drawn stays.
void DrawRowPicture(Canvas& canvas, std::int32_t width, std::int32_t height, Engine& chain, RowView& view,
                    DrawnRow& drawn, std::optional<HeldPendulum> held, std::optional<std::int32_t> front);

} // namespace soliton
