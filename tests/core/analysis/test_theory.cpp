// The characteristic figures against values worked out by hand.

#include "text/parameters.h"
#include "analysis/theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace soliton;

namespace {

// A parameter set chosen so the figures come out round: k = 10 / 0.1 =
// 100 N/m, k L^2 = 25 N m, k L^2 / I = 100 s^-2, so c0 = 0.1 * 10 = 1 m/s;
// m g l = 2.4525 N m, omega0 = sqrt(9.81) rad/s; E0 = 8 sqrt(25 * 2.4525);
// band top = sqrt(9.81 + 400) rad/s; with dt = 0.01 s the step is coarse.
ChainParams RoundChain()
{
    ChainParams p;
    p.Count = 10;
    p.Spacing = 0.1L;
    p.Prestression = 10;
    p.ArmLength = 0.5L;
    p.Inertia = 0.25L;
    p.Mass = 1;
    p.CMPos = 0.25L;
    p.Dt = 0.01L;
    return p;
}

// Holds one parameter set and the figures expected from it, in the order they are compared,
// together with the two coarseness flags.
struct FiguresCase {
    const char* Name;
    ChainParams Params;
    double C0, Omega0, F0, D, DSpacings, E0, BandTop, BandTopDt;
    bool CoarseRow, CoarseStep;
};

class Figures : public testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, MatchTheHandWorkedValues)
{
    const FiguresCase& c = GetParam();
    const ChainFigures f = CharacteristicFigures(c.Params);
    // The tolerance is relative, at 2e-4 of the expected value, so hand values given to about six
    // significant figures are close enough.
    const auto near = [](double value, double expected) { EXPECT_NEAR(value, expected, 2e-4 * expected); };
    near(f.WaveSpeed, c.C0);
    near(f.NaturalFrequency, c.Omega0);
    near(f.NaturalFrequencyHz, c.F0);
    near(f.KinkWidth, c.D);
    near(f.KinkWidthSpacings, c.DSpacings);
    near(f.KinkEnergy, c.E0);
    // The expected bottom of the band is omega0 itself, so the same expected value serves both
    // checks.
    near(f.BandBottom, c.Omega0);
    near(f.BandTop, c.BandTop);
    near(f.BandTopTimesDt, c.BandTopDt);
    EXPECT_EQ(f.CoarseRow(), c.CoarseRow);
    EXPECT_EQ(f.CoarseStep(), c.CoarseStep);
    // FigureWarnings must give exactly one warning for each coarse flag that is set; RoundNumbers,
    // for example, expects one.
    EXPECT_EQ(FigureWarnings(f).size(), (c.CoarseRow ? 1u : 0u) + (c.CoarseStep ? 1u : 0u));
}

ChainParams CoarseRowChain()
{
    // A hundredth of the prestression: c0 and d shrink tenfold, to 0.32 spacings.
    ChainParams p = RoundChain();
    // k falls from 100 to 1 N/m and c0 goes as its square root, 1 to 0.1 m/s; d = c0 / omega0 =
    // 0.1 / 3.13209 = 0.0319 m, which is 0.319 spacings of 0.1 m, so the row is coarse.
    p.Prestression = 0.1L;
    // The smaller step keeps the band top times dt at 3.716 * 0.001 = 0.0037, so only the row is
    // flagged, where RoundNumbers' 0.202 was flagged as a coarse step.
    p.Dt = 0.001L;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, Figures,
    testing::Values(
        // c0 ~ 2.031 m/s, omega0 ~ 13.59 rad/s, d ~ 3.18 spacings, E0 ~ 22.90 J, band top ~ 87.47 rad/s.
        FiguresCase{"WindowDefaults", DefaultChainParams(), 2.03068, 13.5915, 2.16316, 0.149408, 3.17889, 22.9022,
                    87.4743, 0.00874743, false, false},
        FiguresCase{"RoundNumbers", RoundChain(), 1.0, 3.13209, 0.498488, 0.319275, 3.19275, 62.6418, 20.2438,
                    0.202438, false, true},
        // band top = sqrt(9.81 + 4) rad/s.
        FiguresCase{"CoarseRow", CoarseRowChain(), 0.1, 3.13209, 0.498488, 0.0319275, 0.319275, 6.26418, 3.71618,
                    0.00371618, true, false}),
    [](const testing::TestParamInfo<FiguresCase>& info) { return info.param.Name; });

TEST(Figures, ListEveryFigureWithItsUnitAndFormula)
{
    const ChainFigures f = CharacteristicFigures(DefaultChainParams());
    const std::vector<FigureLine> lines = FigureLines(f);
    // Nine figures are listed: c0 comes first and E0 sixth, and each line carries the same value
    // as the matching field of the figures.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].Name, "c0");
    EXPECT_EQ(lines[0].Unit, "m/s");
    EXPECT_EQ(lines[0].Value, f.WaveSpeed);
    EXPECT_EQ(lines[5].Name, "E0");
    EXPECT_EQ(lines[5].Value, f.KinkEnergy);
    for (const FigureLine& line : lines) {
        EXPECT_FALSE(line.Unit.empty()) << line.Name;
        EXPECT_FALSE(line.Formula.empty()) << line.Name;
    }
}

struct RefusalCase {
    const char* Name;
    // A pointer to member lets one case set any long double field of ChainParams, so a single test
    // body covers every parameter.
    long double ChainParams::*Member;
    long double Value;
    const char* Said;
};

class FiguresRefuse : public testing::TestWithParam<RefusalCase> {};

TEST_P(FiguresRefuse, NamingTheParameter)
{
    ChainParams p = DefaultChainParams();
    p.*GetParam().Member = GetParam().Value;
    try {
        CharacteristicFigures(p);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        // Throwing alone is not enough: the message must name the parameter, found by searching
        // for the phrase in Said.
        EXPECT_NE(std::string(e.what()).find(GetParam().Said), std::string::npos) << e.what();
    }
}

// The cases cover zero, negative, infinite and NaN values, each one on a different parameter.
INSTANTIATE_TEST_SUITE_P(
    BadParameters, FiguresRefuse,
    testing::Values(RefusalCase{"ZeroSpacing", &ChainParams::Spacing, 0, "spacing"},
                    RefusalCase{"NegativeInertia", &ChainParams::Inertia, -1, "moment of inertia"},
                    RefusalCase{"ZeroPrestression", &ChainParams::Prestression, 0, "prestression"},
                    RefusalCase{"InfiniteMass", &ChainParams::Mass, HUGE_VALL, "mass"},
                    RefusalCase{"NaNArm", &ChainParams::ArmLength, NAN, "arm length"},
                    RefusalCase{"ZeroCentreOfMass", &ChainParams::CMPos, 0, "centre-of-mass"},
                    RefusalCase{"NegativeStep", &ChainParams::Dt, -0.001L, "time step"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

TEST(MovingKinkEnergy, GrowsWithSpeedAndHasNoneAtOrBeyondC0)
{
    const ChainFigures f = CharacteristicFigures(DefaultChainParams());
    // At rest the factor is 1, so the energy equals E0 exactly.
    EXPECT_DOUBLE_EQ(MovingKinkEnergy(f, 0), f.KinkEnergy);
    // At 0.6 c0 the factor is 1 / 0.8.
    EXPECT_DOUBLE_EQ(MovingKinkEnergy(f, -0.6 * f.WaveSpeed), f.KinkEnergy / 0.8);
    // At c0 and beyond, 1 - v^2 / c0^2 is not positive, and a NaN speed propagates, so each gives
    // NaN rather than an energy.
    EXPECT_TRUE(std::isnan(MovingKinkEnergy(f, f.WaveSpeed)));
    EXPECT_TRUE(std::isnan(MovingKinkEnergy(f, -1.5 * f.WaveSpeed)));
    EXPECT_TRUE(std::isnan(MovingKinkEnergy(f, NAN)));
}

} // namespace
