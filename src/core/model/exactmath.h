#pragma once

namespace soliton {

// Mathematical functions whose results do not depend on the processor that
// computes them, nor on which of the C library's variants runs.
//
// The C library computes the long double logarithm, exponential, arc tangent
// and hyperbolic cosine with the x87 unit's own transcendental instructions
// (fyl2x, f2xm1, fpatan), whose last bits differ between processor makes and
// generations; its double sine and cosine come in variants with and without
// fused multiply-add, one picked at run time. None of them shapes a value
// here. Instead:
//
// - The long double functions below are correctly rounded (to nearest, the
//   64-bit significand, subnormal results rounded as the type rounds them):
//   the one long double nearest the true value, which any correct
//   computation gives. Special values and faults follow the C library's:
//   a pole raises division by zero, an overflowing result overflow, a
//   result that is no number from numbers invalid.
// - The double sine and cosine are the C library's long double ones, which
//   are software on x86-64 (no fsin, no fused operation: one code path on
//   every processor), rounded to double. The extended engine's own step
//   rests on the same functions.

long double ExactLog(long double x);
long double ExactExp(long double x);
long double ExactAtan(long double x);
long double ExactAtan2(long double y, long double x);
long double ExactCosh(long double x);

double PortableSin(double x);
double PortableCos(double x);

} // namespace soliton
