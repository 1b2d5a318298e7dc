// The row's own static kink: against an independent minimisation, stationary
// at both centrings, and its figures across a table of spacings.

#include "analysis/discretekink.h"
#include "analysis/theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ios>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// The window's default chain, with another spacing.
ChainParams Row(long double spacing = 0.047L)
{
    ChainParams p;
    p.Count = 22;
    p.ArmLength = 0.34L;
    p.CMPos = 0.17L;
    p.Inertia = 0.004875L;
    p.Mass = 0.54L;
    p.Spacing = spacing;
    p.Prestression = 3.7L;
    p.Dt = 1e-4L;
    return p;
}

// G = m g l and C = k L^2 of params.
struct Torques {
    double g;
    double c;
};
Torques TorquesOf(const ChainParams& p)
{
    return {static_cast<double>(p.Mass * 9.81L * p.CMPos),
            static_cast<double>(p.Prestression / p.Spacing * p.ArmLength * p.ArmLength)};
}

// dE/dphi_i of the whole row.
std::vector<double> Gradient(const std::vector<double>& phi, const Torques& t)
{
    std::vector<double> grad(phi.size());
    for (std::size_t i = 0; i < phi.size(); ++i) {
        grad[i] = t.g * std::sin(phi[i]);
        if (i > 0)
            grad[i] += t.c * std::sin(phi[i] - phi[i - 1]);
        if (i + 1 < phi.size())
            grad[i] += t.c * std::sin(phi[i] - phi[i + 1]);
    }
    return grad;
}

} // namespace

// A second method: plain gradient descent in double on a whole row of 200
// pendulums, with no symmetry imposed, from the continuum's kink centred
// between pendulums 99 and 100, with the step 1 / (G + 4 C) that no mode of
// the row can overshoot. The kink at rest between pendulums is the minimum it
// slides into.
TEST(DiscreteKink, EnergyAgreesWithAnIndependentMinimisation)
{
    const ChainParams p = Row();
    const Torques t = TorquesOf(p);
    const double width = std::sqrt(t.c / t.g);
    std::vector<double> phi(200);
    for (std::size_t i = 0; i < phi.size(); ++i)
        phi[i] = 4 * std::atan(std::exp((99.5 - static_cast<double>(i)) / width));
    const double rate = 1 / (t.g + 4 * t.c);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const std::vector<double> grad = Gradient(phi, t);
        for (std::size_t i = 0; i < phi.size(); ++i)
            phi[i] -= rate * grad[i];
    }
    double energy = 0;
    for (std::size_t i = 0; i < phi.size(); ++i) {
        energy += t.g * (1 - std::cos(phi[i]));
        if (i + 1 < phi.size())
            energy += t.c * (1 - std::cos(phi[i] - phi[i + 1]));
    }

    const StaticKink kink = FindStaticKink(p, KinkCentre::BetweenPendulums);
    EXPECT_NEAR(static_cast<double>(kink.Energy), energy, 1e-4 * energy);
    EXPECT_LT(kink.Energy, CharacteristicFigures(p).KinkEnergy);
}

// The energies are pinned: the Newton steps start from the continuum's kink,
// 4 atan(exp(...)) correctly rounded, and take only long double arithmetic and
// the C library's software sines and cosines, so every x86-64 processor
// gives these bits. A separate Newton solve of the whole row with 160 bits
// agrees with each within one unit in the last place, the rounding of the
// long double solve and sum.
TEST(DiscreteKink, EnergiesArePinned)
{
    struct Pinned {
        long double Spacing;
        KinkCentre Centre;
        long double Energy;
    };
    const Pinned pinned[] = {{0.047L, KinkCentre::BetweenPendulums, 0xb.4d1ef2f17f3b2a8p+1L},
                             {0.047L, KinkCentre::OnPendulum, 0xb.4d1ef33da88f6bfp+1L},
                             {0.02L, KinkCentre::BetweenPendulums, 0x8.bad6e12943d3ceep+2L},
                             {0.02L, KinkCentre::OnPendulum, 0x8.bad6e12943d415ap+2L}};
    for (const Pinned& p : pinned) {
        const long double energy = FindStaticKink(Row(p.Spacing), p.Centre).Energy;
        EXPECT_EQ(energy, p.Energy) << "spacing " << static_cast<double>(p.Spacing) << ": " << std::hexfloat
                                    << energy;
    }
}

// Both centrings are stationary points of the whole row's energy, mirror
// symmetric about their centres, and the one on a pendulum stands at pi there.
TEST(DiscreteKink, BothCentringsAreStationary)
{
    const ChainParams p = Row();
    const Torques t = TorquesOf(p);
    for (KinkCentre centre : {KinkCentre::BetweenPendulums, KinkCentre::OnPendulum}) {
        SCOPED_TRACE(centre == KinkCentre::OnPendulum ? "on a pendulum" : "between pendulums");
        const StaticKink kink = FindStaticKink(p, centre);
        const std::vector<double> phi(kink.Angles.begin(), kink.Angles.end());
        const std::vector<double> grad = Gradient(phi, t);
        double largest = 0;
        for (double g : grad)
            largest = std::max(largest, std::fabs(g));
        EXPECT_LT(largest, 1e-12 * t.g);
        const std::size_t n = kink.Angles.size();
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(static_cast<double>(kink.Angles[i] + kink.Angles[n - 1 - i]), 2 * std::numbers::pi, 1e-15);
        EXPECT_GT(kink.Angles.front(), 2 * std::numbers::pi - 1e-12);
        EXPECT_LT(kink.Angles.back(), 1e-12);
        if (centre == KinkCentre::OnPendulum) {
            EXPECT_EQ(n % 2, 1u);
            EXPECT_EQ(kink.Angles[n / 2], std::numbers::pi_v<long double>);
        }
    }
}

// Across three spacings (widths of 2.25, 3.18 and 4.5 spacings): the kink at
// rest holds less than the continuum's E0 and comes closer to it as it grows
// wider; it is narrower than the continuum's d; the barrier a kink must climb
// at every spacing falls roughly as exp(-pi^2 d / a).
TEST(DiscreteKink, FiguresAcrossSpacings)
{
    struct Case {
        long double spacing;   // m
        double widthSpacings;  // d / a
        double energyRatio;    // E_s / E0, to 1e-4
        double barrier;        // J, to 2 %
    };
    const Case cases[] = {
        {0.0939L, 2.249, 0.97187, 2.688e-4},
        {0.047L, 3.179, 0.98692, 3.546e-8},
        {0.02347L, 4.499, 0.99366, 1.371e-13},
    };
    double previousRatio = 0;
    double previousWidth = 0;
    double previousBarrier = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.widthSpacings) + " spacings");
        const ChainParams p = Row(c.spacing);
        const ChainFigures continuum = CharacteristicFigures(p);
        const DiscreteKinkFigures discrete = DiscreteKinkOf(p);
        EXPECT_NEAR(continuum.KinkWidthSpacings, c.widthSpacings, 1e-3);
        const double ratio = discrete.Energy / continuum.KinkEnergy;
        EXPECT_NEAR(ratio, c.energyRatio, 1e-4);
        EXPECT_LT(ratio, 1);
        EXPECT_GT(ratio, previousRatio);
        EXPECT_NEAR(discrete.Barrier, c.barrier, 0.02 * c.barrier);
        EXPECT_GE(discrete.SaddleEnergy, discrete.Energy);
        EXPECT_LT(discrete.Width, continuum.KinkWidth);
        EXPECT_GT(discrete.WidthSpacings, 0.9 * continuum.KinkWidthSpacings);
        if (previousBarrier > 0) {
            const double slope = std::log(previousBarrier / discrete.Barrier) / (c.widthSpacings - previousWidth);
            const double pi2 = std::numbers::pi * std::numbers::pi;
            EXPECT_GT(slope, 0.85 * pi2);
            EXPECT_LT(slope, 1.1 * pi2);
        }
        previousRatio = ratio;
        previousWidth = c.widthSpacings;
        previousBarrier = discrete.Barrier;
    }
}

TEST(DiscreteKink, RefusesParametersWithoutAKink)
{
    ChainParams p = Row();
    p.Spacing = 0;
    try {
        FindStaticKink(p, KinkCentre::BetweenPendulums);
        ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("spacing"), std::string::npos) << e.what();
    }
    p = Row();
    p.Mass = std::nan("");
    EXPECT_THROW(DiscreteKinkOf(p), std::invalid_argument);
}

// Newton steps from the continuum's kink on a coarse row reach stationary
// points that are no single kink: at 1.91 spacings the whole turn made in one
// band (no energy at all), at 1.54 a state above the saddle (a negative
// barrier). Those are refused, as is a kink too wide to compute, rather than
// given as the row's kink.
TEST(DiscreteKink, RefusesWhatIsNoSingleKink)
{
    const struct {
        long double spacing;
        const char* said;
    } cases[] = {
        {0.13L, "too coarse"},
        {0.2L, "too coarse"},
        {0.4L, "too coarse"},
        {4e-7L, "above 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.spacing)));
        try {
            const DiscreteKinkFigures f = DiscreteKinkOf(Row(c.spacing));
            ADD_FAILURE() << "E_s " << f.Energy << " J, barrier " << f.Barrier << " J";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
    // Just finer, at 1.99 spacings, the kink is found and a minimum.
    const DiscreteKinkFigures f = DiscreteKinkOf(Row(0.12L));
    EXPECT_GT(f.Barrier, 0);
    EXPECT_LT(f.Energy, CharacteristicFigures(Row(0.12L)).KinkEnergy);
}

// The barrier is the difference of two energies some 1e20 times larger for a
// kink of 7 spacings: below their rounding it is not resolved, listed as 0
// and warned of, never as the rounding's noise of either sign.
TEST(DiscreteKink, BarrierBelowTheRoundingIsNotResolved)
{
    const DiscreteKinkFigures resolved = DiscreteKinkOf(Row());
    EXPECT_TRUE(resolved.BarrierResolved());
    EXPECT_GT(resolved.BarrierBound, 0);
    EXPECT_LT(resolved.BarrierBound, 1e-6 * resolved.Barrier);
    EXPECT_TRUE(DiscreteKinkWarnings(resolved).empty());

    const ChainParams wide = Row(0.01L); // 6.9 spacings
    const DiscreteKinkFigures unresolved = DiscreteKinkOf(wide);
    EXPECT_FALSE(unresolved.BarrierResolved());
    EXPECT_LE(std::fabs(unresolved.Barrier), unresolved.BarrierBound);
    EXPECT_EQ(DiscreteKinkLines(unresolved, CharacteristicFigures(wide)).back().Value, 0);
    const std::vector<std::string> warnings = DiscreteKinkWarnings(unresolved);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("below the rounding"), std::string::npos) << warnings[0];
}

// The figures as listed beside the continuum's, and a moving kink's energy
// from the row's own rest energy: below the continuum's at every speed, and
// none at c0.
TEST(DiscreteKink, ListedFiguresAndMovingEnergy)
{
    const ChainParams p = Row();
    const ChainFigures continuum = CharacteristicFigures(p);
    const DiscreteKinkFigures discrete = DiscreteKinkOf(p);
    const std::vector<FigureLine> lines = DiscreteKinkLines(discrete, continuum);
    std::vector<std::string> names;
    for (const FigureLine& line : lines)
        names.push_back(line.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"discrete_E_s", "discrete_E_s_over_E0", "discrete_w",
                                               "discrete_w_spacings", "discrete_pn_barrier"}));
    EXPECT_EQ(lines[0].Value, discrete.Energy);
    EXPECT_NEAR(lines[1].Value, 0.98692, 1e-4);
    EXPECT_EQ(lines[4].Value, discrete.Barrier);

    const double speed = 0.6 * continuum.WaveSpeed;
    EXPECT_NEAR(MovingDiscreteKinkEnergy(discrete, continuum, speed), discrete.Energy / 0.8, 1e-12);
    EXPECT_LT(MovingDiscreteKinkEnergy(discrete, continuum, speed), MovingKinkEnergy(continuum, speed));
    EXPECT_TRUE(std::isnan(MovingDiscreteKinkEnergy(discrete, continuum, continuum.WaveSpeed)));
}
