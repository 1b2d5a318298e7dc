#pragma once

#include <cstddef>

namespace soliton {

// The double engine's vector loops, compiled for every x86-64 instruction
// set Highway knows and run with the widest the processor offers, chosen
// once at run time (Highway's dynamic dispatch): one build runs on any
// x86-64 and uses AVX2 or AVX-512 where they exist. No fused multiply-add is
// asked for: each product and sum is rounded as the scalar formulas round it.
//
// Each result depends on its own inputs alone, never on its place in the row
// or on the length of the row: the tail is computed as a whole vector too, so
// that a row split across threads gives the same bits.
//
// The sines: our own vector sine from separate products and sums (3.5 ULP,
// the same bits on every instruction set) for |x| <= 39000, the long double
// sine rounded to double beyond. An infinite argument raises the
// invalid-operation flag, as the C library's sine does; a finite one raises
// no fault.

// out[k] = sin(x[k]) for k < n; out may be x.
void VectorSines(const double* x, double* out, std::size_t n);

// The factors of the equations of motion (see DoubleAccel), formed once per
// evaluation.
struct AccelFactors {
    double reciprocalInertia;
    double gravityFactor;
    double bandTorqueFactor;
    double bandLoadFactor;
    double weight;
    double frictionNegative; // for a pendulum turning backwards
    double frictionPositive; // for one turning forwards
};

// bands[k] = sin(p[k] - p[k + 1]) for k < n: p has n + 1 elements.
void BandSines(const double* p, double* bands, std::size_t n);

// The accelerations of n interior pendulums at angles p turning at v, with
// bands[k] and bands[k + 1] the band sines behind and ahead of pendulum k:
//   b = bands[k+1] - bands[k],
//   a[k] = (sin p[k] gravityFactor - b bandTorqueFactor) reciprocalInertia,
// less (b bandLoadFactor + weight) times the friction factor of the sign of
// v[k] where v[k] is not zero.
void InteriorAccelerations(const AccelFactors& f, const double* p, const double* bands, const double* v, double* a,
                           std::size_t n);

// The stage angles and velocities from the accelerations a of the stage
// before, for n pendulums:
//   pos = (phi + (omega h) omegaScale) + ((a h) h) accelAngleScale,
//   vel = omega + (a h) accelVelocityScale;
// the scales are powers of two (1/2 and 1/8 half a step ahead, 1 and 1/2 a
// whole step ahead), so each product is the exact division the formulas
// state, and a scale of 1 leaves its product as it is.
struct StageFactors {
    double h;
    double omegaScale;
    double accelAngleScale;
    double accelVelocityScale;
};
void StageUpdate(const StageFactors& f, const double* a, const double* phi, const double* omega, double* pos,
                 double* vel, std::size_t n);

// The end of the step for n pendulums, from the accelerations of the four
// stages:
//   newPhi = (phi + omega h) + ((((a1 + a2) + a3) h) h) / 6,
//   newOmega = from + ((((a1 + a2 2) + a3 2) + a4) h) / 6,
// where from is omega, or 0 for a row the drive's end has stopped (from
// null). The divisions by 6 stay divisions.
struct StepEndRows {
    const double* a1;
    const double* a2;
    const double* a3;
    const double* a4;
    const double* phi;
    const double* omega;
    const double* from; // null: 0
    double* newPhi;
    double* newOmega;
};
void StepEnd(double h, const StepEndRows& rows, std::size_t begin, std::size_t n);

// The name of the instruction set the loops run with on this processor.
const char* VectorSineTarget();

} // namespace soliton
