#pragma once

#include <array>

namespace soliton {

// The coefficients of the integration schemes beside the reference step,
// read by the generic algorithms of model/schemestep.h.

// A four-stage explicit Runge-Kutta-Nystrom scheme for phi'' = f(t, phi, phi')
// with step h. Stage s is evaluated at time t + C[s] h on
//   Pos_s = phi + C[s] h omega + h^2 sum_j PosWeights[s][j] a_j,
//   Vel_s = omega + h sum_j VelWeights[s][j] a_j      (j < s),
// giving a_s = f(t + C[s] h, Pos_s, Vel_s); the step ends at
//   phi' = phi + h omega + h^2 sum_s AngleWeights[s] a_s,
//   omega' = omega + h sum_s VelocityWeights[s] a_s.
struct RknTableau {
    std::array<long double, 4> C;
    std::array<std::array<long double, 3>, 4> PosWeights;
    std::array<std::array<long double, 3>, 4> VelWeights;
    std::array<long double, 4> AngleWeights;
    std::array<long double, 4> VelocityWeights;
};

inline constexpr long double Sixth = 1.0L / 6;
inline constexpr long double Third = 1.0L / 3;

// The textbook fourth-order scheme: the third stage's angle takes the first
// stage's acceleration, h^2/8 a1.
inline constexpr RknTableau Rkn4Tableau{
    {0, 0.5L, 0.5L, 1},
    {{{0, 0, 0}, {0.125L, 0, 0}, {0.125L, 0, 0}, {0, 0, 0.5L}}},
    {{{0, 0, 0}, {0.5L, 0, 0}, {0, 0.5L, 0}, {0, 0, 1}}},
    {Sixth, Sixth, Sixth, 0},
    {Sixth, Third, Third, Sixth},
};

// The reference scheme's coefficients, for its combination with the exact
// drive: its third stage's angle takes the second stage's acceleration,
// h^2/8 a2, which leaves it third order. (With the held drive the reference
// scheme is StepRK itself, whose grouping of the sums its results are pinned
// to.)
inline constexpr RknTableau ClassicTableau{
    {0, 0.5L, 0.5L, 1},
    {{{0, 0, 0}, {0.125L, 0, 0}, {0, 0.125L, 0}, {0, 0, 0.5L}}},
    {{{0, 0, 0}, {0.5L, 0, 0}, {0, 0.5L, 0}, {0, 0, 1}}},
    {Sixth, Sixth, Sixth, 0},
    {Sixth, Third, Third, Sixth},
};

// A symmetric splitting of the frictionless row's flow into kicks
// (omega += Kick[k] h a(phi)) and drifts (phi += Drift[k] h omega):
//   kick 0, drift 0, kick 1, drift 1, ..., drift Stages - 1, kick Stages.
// A kick of 0 is skipped. When the first and last kicks are both taken, the
// last one's accelerations are those of the next step's first, and are kept
// for it.
template <int Stages>
struct Composition {
    std::array<long double, Stages + 1> Kick;
    std::array<long double, Stages> Drift;
};

// Forest and Ruth's fourth-order composition (also Yoshida's triple jump of
// the leapfrog): theta = 1 / (2 - 2^(1/3)); three force evaluations per step.
inline constexpr long double ForestRuthTheta = 1.3512071919596576340476878089715L;
inline constexpr Composition<4> ForestRuth{
    {0, ForestRuthTheta, 1 - 2 * ForestRuthTheta, ForestRuthTheta, 0},
    {ForestRuthTheta / 2, (1 - ForestRuthTheta) / 2, (1 - ForestRuthTheta) / 2, ForestRuthTheta / 2},
};

// Blanes and Moan's optimised six-stage fourth-order method for
// phi'' = f(phi) (SRKN_6^b, 2002): seven kicks, the last shared with the next
// step's first, so six force evaluations per step. On a moving kink its
// error is some 4500 times below Forest and Ruth's at equal step, and 280
// times below at equal cost.
inline constexpr long double BlanesMoanB1 = 0.0829844064174052L;
inline constexpr long double BlanesMoanA1 = 0.245298957184271L;
inline constexpr long double BlanesMoanB2 = 0.396309801498368L;
inline constexpr long double BlanesMoanA2 = 0.604872665711080L;
inline constexpr long double BlanesMoanB3 = -0.0390563049223486L;
inline constexpr long double BlanesMoanA3 = 0.5L - (BlanesMoanA1 + BlanesMoanA2);
inline constexpr long double BlanesMoanB4 = 1 - 2 * (BlanesMoanB1 + BlanesMoanB2 + BlanesMoanB3);
inline constexpr Composition<6> BlanesMoan{
    {BlanesMoanB1, BlanesMoanB2, BlanesMoanB3, BlanesMoanB4, BlanesMoanB3, BlanesMoanB2, BlanesMoanB1},
    {BlanesMoanA1, BlanesMoanA2, BlanesMoanA3, BlanesMoanA3, BlanesMoanA2, BlanesMoanA1},
};

} // namespace soliton
