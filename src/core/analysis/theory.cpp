/*
 * Derives a chain's characteristic figures from its parameters, forming every figure in long
 * double and narrowing each one to double only as it is stored. Validation throws
 * std::invalid_argument naming the first bad parameter, with its value printed by Shown.
 * FigureLines and FigureWarnings present the figures, and MovingKinkEnergy and KinkSpeedLimit
 * build on CharacteristicFigures.
 */
#include "analysis/theory.h"

#include <cmath>
#include <limits>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace soliton {

namespace {

std::string Shown(long double value)
{
    char text[40];
    // %Lg prints at most six significant digits and snprintf truncates to the buffer, so the text
    // always fits.
    std::snprintf(text, sizeof text, "%Lg", value);
    return text;
}

void RequirePositive(long double value, const char* name)
{
    // The test is written as a negation so that NaN, which fails every comparison, is rejected
    // along with zero, negative values and infinities.
    if (!(std::isfinite(value) && value > 0))
        throw std::invalid_argument(std::string("The characteristic figures need a positive ") + name + ", not " +
                                    Shown(value));
}

} // namespace

ChainFigures CharacteristicFigures(const ChainParams& params)
{
    RequirePositive(params.Spacing, "spacing");
    RequirePositive(params.Prestression, "prestression");
    RequirePositive(params.ArmLength, "arm length");
    RequirePositive(params.CMPos, "centre-of-mass position");
    RequirePositive(params.Inertia, "moment of inertia");
    RequirePositive(params.Mass, "mass");
    // A time step of 0 is accepted; it makes BandTopTimesDt 0, so CoarseStep is then false.
    if (!(std::isfinite(params.Dt) && params.Dt >= 0))
        throw std::invalid_argument("The characteristic figures need a time step of 0 or more, not " +
                                    Shown(params.Dt));

    // Coupling and gravity torques per radian: k L^2 and m g l.
    const long double k = params.Prestression / params.Spacing;
    const long double coupling = k * params.ArmLength * params.ArmLength;
    const long double gravity = params.Mass * Gravity * params.CMPos;

    const long double c0 = params.Spacing * std::sqrt(coupling / params.Inertia);
    const long double omega0 = std::sqrt(gravity / params.Inertia);
    // For omega0 = 3 rad/s and 4 k L^2 / I = 16 s^-2, the band top is 5 rad/s.
    const long double top = std::sqrt(omega0 * omega0 + 4 * coupling / params.Inertia);

    ChainFigures figures;
    figures.WaveSpeed = static_cast<double>(c0);
    figures.NaturalFrequency = static_cast<double>(omega0);
    figures.NaturalFrequencyHz = static_cast<double>(omega0 / (2 * std::numbers::pi_v<long double>));
    // Since c0 / omega0 = a sqrt(k L^2 / (m g l)), a coupling torque four times the gravity torque
    // gives d/a = 2.
    figures.KinkWidth = static_cast<double>(c0 / omega0);
    figures.KinkWidthSpacings = static_cast<double>(c0 / omega0 / params.Spacing);
    figures.KinkEnergy = static_cast<double>(8 * std::sqrt(coupling * gravity));
    figures.BandBottom = figures.NaturalFrequency;
    figures.BandTop = static_cast<double>(top);
    figures.BandTopTimesDt = static_cast<double>(top * params.Dt);
    return figures;
}

std::vector<FigureLine> FigureLines(const ChainFigures& f)
{
    return {
        {"c0", "Wave speed c0", f.WaveSpeed, "m/s", "c0 = a sqrt(k L^2 / I), k = prestression / a"},
        {"omega0", "Natural frequency \u03c90", f.NaturalFrequency, "rad/s", "omega0 = sqrt(m g l / I)"},
        {"f0", "Natural frequency f0", f.NaturalFrequencyHz, "Hz", "f0 = omega0 / 2 pi"},
        {"d", "Kink width d", f.KinkWidth, "m", "d = c0 / omega0"},
        {"d_spacings", "Kink width d/a", f.KinkWidthSpacings, "spacings", "d / a"},
        {"E0", "Kink rest energy E0", f.KinkEnergy, "J", "E0 = 8 sqrt(k L^2 m g l)"},
        {"band_bottom", "Small waves from", f.BandBottom, "rad/s", "omega0"},
        {"band_top", "Small waves up to", f.BandTop, "rad/s", "sqrt(omega0^2 + 4 k L^2 / I)"},
        {"band_top_dt", "Band top \u00d7 dt", f.BandTopTimesDt, "rad", "band top x dt"},
    };
}

std::vector<std::string> FigureWarnings(const ChainFigures& figures)
{
    std::vector<std::string> warnings;
    if (figures.CoarseRow())
        warnings.push_back("The kink is narrower than one spacing (d/a < 1): the row is too coarse for it to move freely.");
    if (figures.CoarseStep())
        warnings.push_back("The top of the band times the time step exceeds 0.1: the step is too coarse for the fastest waves.");
    return warnings;
}

double MovingKinkEnergy(const ChainFigures& figures, double speed)
{
    const double ratio = speed / figures.WaveSpeed;
    // The negated test also catches a NaN ratio, such as one from zero wave speed with zero speed.
    // At a speed of 0.6 c0 the root is 0.8 and the energy is 1.25 E0.
    if (!(std::isfinite(ratio) && std::abs(ratio) < 1 && std::isfinite(figures.KinkEnergy)))
        return std::nan("");
    return figures.KinkEnergy / std::sqrt(1 - ratio * ratio);
}

double KinkSpeedLimit(const ChainParams& params)
{
    try {
        return 2 * CharacteristicFigures(params).WaveSpeed;
    } catch (const std::invalid_argument&) {
        return std::numeric_limits<double>::infinity();
    }
}

} // namespace soliton
