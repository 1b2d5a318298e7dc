/*
 * Turns integrators and drives into their names and back, and refuses the schemes and parameters
 * the symplectic integrator cannot step.
 */
#include "model/scheme.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace soliton {

const char* IntegratorName(Integrator integrator)
{
    switch (integrator) {
    case Integrator::Rkn4:
        return "rkn4";
    case Integrator::Symplectic:
        return "symplectic";
    // Classic breaks to the shared return, so a value outside the three cases is also named
    // classic.
    case Integrator::Classic:
        break;
    }
    return "classic";
}

Integrator ParseIntegrator(std::string_view name)
{
    // Names must match exactly, case included.
    for (Integrator integrator : {Integrator::Classic, Integrator::Rkn4, Integrator::Symplectic})
        if (name == IntegratorName(integrator))
            return integrator;
    throw std::invalid_argument("Unknown integrator '" + std::string(name) + "': use classic, rkn4 or symplectic");
}

const char* DriveName(Drive drive)
{
    // Any value other than Exact, even one outside the enum, is named held.
    return drive == Drive::Exact ? "exact" : "held";
}

Drive ParseDrive(std::string_view name)
{
    if (name == "held")
        return Drive::Held;
    if (name == "exact")
        return Drive::Exact;
    throw std::invalid_argument("Unknown drive '" + std::string(name) + "': use held or exact");
}

bool HasFriction(const ChainParams& params)
{
    // Friction needs both values non-zero; either being zero removes it.
    return params.Mu != 0 && params.InnerRadius != 0;
}

void CheckScheme(const Scheme& scheme, const ChainParams& params)
{
    // Classic and Rkn4 accept either drive and friction, so only the symplectic integrator is
    // checked.
    if (scheme.Method != Integrator::Symplectic)
        return;
    if (scheme.DriveMode == Drive::Held)
        throw std::invalid_argument("The symplectic integrator takes the exact drive only: the held drive is defined "
                                    "through the Runge-Kutta-Nystrom stages");
    if (HasFriction(params)) {
        // snprintf cuts a longer message to fit the 160-byte buffer.
        char text[160];
        std::snprintf(text, sizeof text,
                      "The symplectic integrator is for the frictionless row, not a friction coefficient of %Lg "
                      "at an inner radius of %Lg m: use classic or rkn4",
                      params.Mu, params.InnerRadius);
        throw std::invalid_argument(text);
    }
}

} // namespace soliton
