#pragma once

#include "doubleparams.h"

#include <cstdint>
#include <type_traits>

// The equations of motion of Accel (accel.h), in double, for the row of the
// double engine: the angular accelerations A at the angles P and angular
// velocities V, with the same factors formed with the same grouping, the
// sine of each band formed once, and the friction left out where V is zero.
// The sines are vectorised (VectorSines); the interior pendulums are split
// across threads (SplitRows).
//
// As soon as the accelerations of pendulums [begin, begin + count) are
// formed, then(begin, count) is called for them, on the thread that formed
// them and while they are still in its cache: the step forms its next stage
// there. then must use nothing of other pendulums' accelerations, and must
// not throw.
//
// Requires row.N >= 2, arrays of at least row.N elements, and an A distinct
// from P and V. Clears the floating-point faults on entry and throws
// FloatingPointError for one raised inside, then included, on any thread.
template <class Then>
void DoubleAccel(const DoubleRow& row, const double* P, const double* V, double* A, Then&& then);

// The untyped form DoubleAccel calls.
void DoubleAccelWith(const DoubleRow& row, const double* P, const double* V, double* A,
                     void (*then)(void*, std::int32_t, std::int32_t), void* context);

template <class Then>
void DoubleAccel(const DoubleRow& row, const double* P, const double* V, double* A, Then&& then)
{
    using Type = std::remove_reference_t<Then>;
    DoubleAccelWith(
        row, P, V, A, [](void* t, std::int32_t begin, std::int32_t count) { (*static_cast<Type*>(t))(begin, count); },
        const_cast<void*>(static_cast<const void*>(&then)));
}
