#pragma once

#include "doubleparams.h"

// The equations of motion of Accel (accel.h), in double, for the row of the
// double engine: the angular accelerations A at the angles P and angular
// velocities V, with the same factors formed with the same grouping, the
// sine of each band formed once, and the friction left out where V is zero.
// The sines are vectorised (VectorSines); the interior pendulums are split
// across threads (SplitRows).
//
// Requires row.N >= 2, arrays of at least row.N elements, and an A distinct
// from P and V. Clears the floating-point faults on entry and throws
// FloatingPointError for one raised inside, on any thread.
void DoubleAccel(const DoubleRow& row, const double* P, const double* V, double* A);
