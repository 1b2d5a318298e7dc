#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace soliton {

// Every physical quantity is an 80-bit x87 extended value; results are pinned
// bit for bit, so a platform whose long double is anything else is refused.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended format (64-bit significand)");

// The gravitational acceleration of the model, m/s^2. Its double is the
// double nearest 9.81, so the double engine's g is the same.
inline constexpr long double Gravity = 9.81L;

// The row of pendulums: its state and its physical parameters.
// Angles are in radians, 0 meaning an arm hanging straight down; the tip of
// pendulum i stands at height -ArmLength * cos(Phi[i]) above the axis.
struct Soliton {
    std::vector<long double> Phi;   // angle of each pendulum, rad
    std::vector<long double> Omega; // angular velocity of each pendulum, rad/s
    std::int32_t N = 0;             // number of pendulums; 0 is the driven one
    long double ArmLength = 0;      // axis to the point where the bands act, m
    long double CMPos = 0;          // axis to the centre of mass, m
    long double Inertia = 0;        // moment of inertia of one pendulum, kg m^2
    long double SpringK = 0;        // prestression / spacing, N/m
    long double Spacing = 0;        // distance between neighbours, m
    long double Mass = 0;           // mass of one pendulum, kg
    long double InnerRadius = 0;    // radius at which axle friction acts, m
    long double Mu = 0;             // axle friction coefficient
    long double Scale = 0;          // drawing scale, px/m
    long double Dt = 0;             // integration time step, s
    long double Time = 0;           // simulated time since the last reset, s
    long double G = 0;              // gravitational acceleration, m/s^2
    long double MaxAngle = 0;       // angle ending the drive in max-angle mode, rad
    bool Driving = false;           // the first pendulum is turned at constant speed
    bool UseMaxAngle = false;       // max-angle mode; false is full-turn mode
};

// The parameter set typed into the window, from which InitChain builds the row.
struct ChainParams {
    std::int32_t Count = 0;         // number of pendulums
    long double ArmLength = 0;      // m
    long double CMPos = 0;          // m
    long double Inertia = 0;        // kg m^2
    long double Mass = 0;           // kg
    long double Spacing = 0;        // m
    long double Prestression = 0;   // N (kg m s^-2)
    long double Scale = 0;          // px/m
    long double Dt = 0;             // s
    long double Mu = 0;             // friction coefficient
    long double InnerRadius = 0;    // m
    long double AngularVelocity = 0; // initial angular velocity of pendulum 0, rad/s
    long double MaxAngle = 0;       // rad
    bool UseMaxAngle = false;       // max-angle mode

    bool operator==(const ChainParams&) const = default;
};

// One stage of the integration step; each array has the row's N elements.
struct Kr {
    std::vector<long double> Pos; // angles at which a later stage evaluates Accel, rad
    std::vector<long double> Vel; // angular velocities handed to that evaluation, rad/s
    std::vector<long double> Acc; // angular accelerations produced by a stage, rad/s^2
};

// Throws std::invalid_argument, saying why, for parameters no row is built
// from: a negative moment of inertia, whose kinetic energy would be negative.
// InitChain and both engines' Init make this check.
void CheckChainParams(const ChainParams& params);

// Throws std::invalid_argument, saying why, for the parameters of a row that
// cannot be stepped on from a saved state: those CheckChainParams refuses, a
// spacing or a moment of inertia of 0 (which divide by zero) and a time step
// not above zero or not finite.
void CheckSteppableParams(const ChainParams& params);

// The four stages of a step. Never cleared: an element keeps its value until a
// step writes it again, across steps and across InitChain. This matters for
// the first pendulum's stage velocities K[0..2].Vel[0], which a driven step
// leaves alone, so they carry the values of the last released step, even one
// from before the last reset, into the friction term of later stages. A new
// set of stages starts at zero.
using Stages = std::array<Kr, 4>;

// Rebuilds sol from params: every pendulum at rest hanging down except the
// first, which turns at params.AngularVelocity and is driven. Sizes the stage
// arrays of k to N, keeping their existing elements, and sets front to 0.
//
// Refuses (std::invalid_argument) a count below 2 and what CheckChainParams
// refuses, (std::length_error) a
// count whose arrays would not fit in the memory available; throws
// FloatingPointError for a zero spacing. A call that throws changes nothing.
void InitChain(Soliton& sol, Stages& k, std::int32_t& front, const ChainParams& params);

// The process's chain of the model's plain functions (InitChain, StepRK,
// Accel, FindFront and the energies without a row), which the model's tests
// use. The engines hold rows of their own and never touch it.
extern Soliton Sol;

// InitChain on Sol, K and FrontIndex.
void InitChain(const ChainParams& params);

// Bytes of memory the chain takes per pendulum: Phi, Omega and the twelve
// stage arrays.
inline constexpr std::uint64_t ChainBytesPerPendulum = 14 * sizeof(long double);

} // namespace soliton
