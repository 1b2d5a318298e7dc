#pragma once

#include "model/chain.h"

#include <string_view>

namespace soliton {

// How a step advances the row: the integration formula, and how the first
// pendulum is driven while it is.
enum class Integrator {
    Classic,    // the reference four-stage scheme, third order: results pinned bit for bit
    Rkn4,       // the textbook fourth-order Runge-Kutta-Nystrom scheme
    Symplectic, // a fourth-order symplectic composition, for the frictionless row
};

enum class Drive {
    Held,  // the first pendulum keeps its angular velocity; its angle takes the stages' force term
    Exact, // its angle is the start angle plus omega (t - t_start) at every stage
};

// The integrator and drive an engine steps with; the defaults are the
// reference.
struct Scheme {
    Integrator Method = Integrator::Classic;
    Drive DriveMode = Drive::Held;

    bool operator==(const Scheme&) const = default;
};

// "classic", "rkn4" or "symplectic": the name used in menus, setups and on the
// command line.
const char* IntegratorName(Integrator integrator);

// The integrator of a name IntegratorName gives; throws std::invalid_argument
// quoting any other text.
Integrator ParseIntegrator(std::string_view name);

// "held" or "exact".
const char* DriveName(Drive drive);

// The drive of a name DriveName gives; throws std::invalid_argument quoting
// any other text.
Drive ParseDrive(std::string_view name);

// Whether the row params builds has dry friction: a friction coefficient and
// an inner radius that are both non-zero.
bool HasFriction(const ChainParams& params);

// Throws std::invalid_argument, saying why, when scheme cannot step the row
// params builds: the symplectic integrator refuses the held drive (which is
// defined through the Runge-Kutta-Nystrom stages) and dry friction (which has
// no Hamiltonian to keep).
void CheckScheme(const Scheme& scheme, const ChainParams& params);

} // namespace soliton
