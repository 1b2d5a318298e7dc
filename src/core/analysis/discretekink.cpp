#include "analysis/discretekink.h"

#include "model/exactmath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>

namespace soliton {

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// Newton steps stop once the largest correction is below this (rad), and
// give up after MaxIterations.
constexpr long double Converged = 1e-17L;
constexpr int MaxIterations = 60;

// Pendulums on each side of the centre, in continuum widths: the tails fall
// as exp(-x / d) and the energy they hold as its square, so at 40 widths it
// lies some 35 orders of magnitude below the kink's.
constexpr long double HalfLengthInWidths = 40;
constexpr std::int32_t LeastHalfLength = 30;

// The widest kink found, in spacings: its row of some 80 000 pendulums takes
// a fraction of a second, and its energy lies within 2e-7 of the
// continuum's (E_s / E0 - 1 falls as the square of a / d).
constexpr long double WidestKink = 1000;

void RequirePositive(long double value, const char* name)
{
    if (!(std::isfinite(value) && value > 0)) {
        char text[120];
        std::snprintf(text, sizeof text, "The discrete kink needs a positive %s, not %Lg", name, value);
        throw std::invalid_argument(text);
    }
}

// 1 - cos x without cancellation.
long double OneLessCos(long double x)
{
    const long double s = std::sin(x / 2);
    return 2 * s * s;
}

// Solves the symmetric tridiagonal system with diagonal d and off-diagonal e
// (e[i] joins i and i + 1) for right-hand side r, in place, by elimination
// without pivoting; the system is the energy's Hessian in the mirror-symmetric
// rows, whose one soft direction (the kink's translation) is not among them.
void SolveTridiagonal(std::vector<long double>& d, const std::vector<long double>& e, std::vector<long double>& r)
{
    const std::size_t n = d.size();
    for (std::size_t i = 1; i < n; ++i) {
        const long double m = e[i - 1] / d[i - 1];
        d[i] -= m * e[i - 1];
        r[i] -= m * r[i - 1];
    }
    r[n - 1] /= d[n - 1];
    for (std::size_t i = n - 1; i-- > 0;)
        r[i] = (r[i] - e[i] * r[i + 1]) / d[i];
}

} // namespace

StaticKink FindStaticKink(const ChainParams& params, KinkCentre centre)
{
    RequirePositive(params.Spacing, "spacing");
    RequirePositive(params.Prestression, "prestression");
    RequirePositive(params.ArmLength, "arm length");
    RequirePositive(params.CMPos, "centre-of-mass position");
    RequirePositive(params.Inertia, "moment of inertia");
    RequirePositive(params.Mass, "mass");

    const long double g = params.Mass * Gravity * params.CMPos;                                    // G
    const long double c = params.Prestression / params.Spacing * params.ArmLength * params.ArmLength; // C
    const long double widthSpacings = std::sqrt(c / g);                                           // d / a
    if (widthSpacings > WidestKink) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "The discrete kink is not found for a width of %Lg spacings, above %Lg: its figures lie "
                      "within 2e-7 of the continuum's",
                      widthSpacings, WidestKink);
        throw std::runtime_error(text);
    }
    const std::int32_t half =
        std::max(LeastHalfLength, static_cast<std::int32_t>(std::ceil(HalfLengthInWidths * widthSpacings)));
    const bool between = centre == KinkCentre::BetweenPendulums;

    // The unknowns are the half of the row before the centre, pendulums
    // 0 .. half - 1; the rest mirrors them. Between pendulums the band across
    // the centre joins phi_{half-1} to its mirror 2 pi - phi_{half-1}; on a
    // pendulum, the centre pendulum stands at pi.
    const long double mid = between ? half - 0.5L : static_cast<long double>(half);
    std::vector<long double> phi(static_cast<std::size_t>(half));
    for (std::int32_t i = 0; i < half; ++i)
        phi[static_cast<std::size_t>(i)] = 4 * ExactAtan(ExactExp((mid - i) / widthSpacings));

    // Half the energy of the row, F, is stationary in the halves exactly
    // where the whole row's energy is among mirror-symmetric rows:
    //   F = sum_{i<h} G (1 - cos phi_i) + sum_{i<h-1} C (1 - cos(phi_i - phi_{i+1})) + F_c,
    // F_c = C/2 (1 - cos(2 phi_{h-1} - 2 pi)) between pendulums, and
    // C (1 - cos(phi_{h-1} - pi)) (plus the centre's constant G) on one.
    const std::size_t n = phi.size();
    std::vector<long double> diagonal(n), off(n), step(n);
    bool converged = false;
    bool curvedUp = false; // every pivot of the last elimination positive
    for (int iteration = 0; iteration < MaxIterations && !converged; ++iteration) {
        for (std::size_t i = 0; i < n; ++i) {
            step[i] = -g * std::sin(phi[i]);
            diagonal[i] = g * std::cos(phi[i]);
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const long double band = phi[i] - phi[i + 1];
            const long double s = c * std::sin(band);
            const long double k = c * std::cos(band);
            step[i] -= s;
            step[i + 1] += s;
            diagonal[i] += k;
            diagonal[i + 1] += k;
            off[i] = -k;
        }
        const long double across = between ? 2 * phi[n - 1] - 2 * Pi : phi[n - 1] - Pi;
        const long double weight = between ? 2 : 1;
        step[n - 1] -= c * std::sin(across);
        diagonal[n - 1] += weight * c * std::cos(across);
        SolveTridiagonal(diagonal, off, step);
        curvedUp = std::all_of(diagonal.begin(), diagonal.end(), [](long double pivot) { return pivot > 0; });
        long double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            phi[i] += step[i];
            largest = std::max(largest, std::fabs(step[i]));
        }
        if (!std::isfinite(largest))
            break;
        converged = largest < Converged;
    }
    // Newton steps find any stationary point near the start. On a coarse row
    // they may reach one that is no single kink (the whole turn made in one
    // band, which holds no energy): the kink sought falls down the row by
    // less than pi from each pendulum to the next and, among
    // mirror-symmetric rows, is a minimum (the kink's translation, its one
    // soft direction, is not among them), so every pivot of the Hessian's
    // elimination is positive.
    const auto fallsGently = [](long double drop) { return drop >= 0 && drop < Pi; };
    bool falling = fallsGently(between ? 2 * phi[n - 1] - 2 * Pi : phi[n - 1] - Pi);
    for (std::size_t i = 0; i + 1 < n; ++i)
        falling = falling && fallsGently(phi[i] - phi[i + 1]);
    if (!(converged && curvedUp && falling)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The static kink %s was not found for a width of %Lg spacings: the row is too coarse",
                      between ? "between pendulums" : "on a pendulum", widthSpacings);
        throw std::runtime_error(text);
    }

    StaticKink kink;
    kink.Centre = centre;
    kink.CentreIndex = mid;
    kink.Angles = phi;
    if (!between)
        kink.Angles.push_back(Pi);
    for (std::size_t i = n; i-- > 0;)
        kink.Angles.push_back(2 * Pi - phi[i]);
    long double gravity = 0;
    long double bands = 0;
    for (std::size_t i = 0; i < kink.Angles.size(); ++i) {
        gravity += OneLessCos(kink.Angles[i]);
        if (i + 1 < kink.Angles.size())
            bands += OneLessCos(kink.Angles[i] - kink.Angles[i + 1]);
    }
    kink.Energy = g * gravity + c * bands;
    return kink;
}

long double FitKinkWidth(const StaticKink& kink, long double spacing)
{
    // Gauss-Newton on the one parameter: with u = x / w the model
    // f = 4 atan(exp(-u)) has df/dw = 2 u / (w cosh u).
    long double w = 1;
    for (int iteration = 0; iteration < 100; ++iteration) {
        long double along = 0;
        long double norm = 0;
        for (std::size_t i = 0; i < kink.Angles.size(); ++i) {
            const long double u = (static_cast<long double>(i) - kink.CentreIndex) / w;
            const long double slope = 2 * u / (w * ExactCosh(u));
            const long double residual = kink.Angles[i] - 4 * ExactAtan(ExactExp(-u));
            along += residual * slope;
            norm += slope * slope;
        }
        const long double change = along / norm;
        w += change;
        if (std::fabs(change) < 1e-15L * w)
            break;
    }
    return w * spacing;
}

DiscreteKinkFigures DiscreteKinkOf(const ChainParams& params)
{
    const StaticKink rest = FindStaticKink(params, KinkCentre::BetweenPendulums);
    const StaticKink saddle = FindStaticKink(params, KinkCentre::OnPendulum);
    DiscreteKinkFigures f;
    f.Energy = static_cast<double>(rest.Energy);
    f.SaddleEnergy = static_cast<double>(saddle.Energy);
    f.Barrier = static_cast<double>(saddle.Energy - rest.Energy);
    // Each energy is a sum of positive terms, each formed to a few units in
    // the last place: its rounding is at most about its number of terms
    // times the epsilon of long double times the sum.
    const auto rounding = [](const StaticKink& kink) {
        return static_cast<long double>(2 * kink.Angles.size() + 4) * LDBL_EPSILON * kink.Energy;
    };
    f.BarrierBound = static_cast<double>(rounding(rest) + rounding(saddle));
    const long double width = FitKinkWidth(rest, params.Spacing);
    f.Width = static_cast<double>(width);
    f.WidthSpacings = static_cast<double>(width / params.Spacing);
    return f;
}

std::vector<FigureLine> DiscreteKinkLines(const DiscreteKinkFigures& f, const ChainFigures& continuum)
{
    return {
        {"discrete_E_s", "Discrete kink energy E_s", f.Energy, "J",
         "the row's own static kink between two pendulums: bands and gravity at a stationary point"},
        {"discrete_E_s_over_E0", "Discrete over continuum E_s/E0", f.Energy / continuum.KinkEnergy, "1",
         "E_s / E0, E0 the continuum's kink energy"},
        {"discrete_w", "Discrete kink width w", f.Width, "m",
         "fit of the row's own static kink between two pendulums to 4 atan(exp(-x / w))"},
        {"discrete_w_spacings", "Discrete kink width w/a", f.WidthSpacings, "spacings", "w / a"},
        {"discrete_pn_barrier", "Peierls\u2013Nabarro barrier", f.BarrierResolved() ? f.Barrier : 0, "J",
         "the row's own kink centred on a pendulum less the one between two; 0 where that is below the rounding "
         "of the two energies"},
    };
}

double MovingDiscreteKinkEnergy(const DiscreteKinkFigures& figures, const ChainFigures& continuum, double speed)
{
    ChainFigures own = continuum;
    own.KinkEnergy = figures.Energy;
    return MovingKinkEnergy(own, speed);
}

std::vector<std::string> DiscreteKinkWarnings(const DiscreteKinkFigures& figures)
{
    std::vector<std::string> warnings;
    if (!figures.BarrierResolved()) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "The Peierls-Nabarro barrier is below the rounding of the kinks' energies (%.2g J): it is "
                      "given as 0.",
                      figures.BarrierBound);
        warnings.push_back(text);
    }
    return warnings;
}

} // namespace soliton
