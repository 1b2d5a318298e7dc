#include "tests/core/model/chain_fixture.h"

#include "model/fpfault.h"

#include <cmath>
#include <limits>
#include <random>

using namespace soliton;

namespace {

// A front found earlier, which a scan finding nothing must keep.
constexpr std::int32_t Earlier = 13;

class FrontTest : public FreshModel {
protected:
    void Build(int count = 22, bool useMaxAngle = false)
    {
        ChainParams p = DefaultParams();
        p.Count = count;
        p.UseMaxAngle = useMaxAngle;
        InitChain(p);
    }
};

// The crest test as the formulas state it: each tip height formed for every
// comparison, no pendulum skipped.
std::int32_t StraightCrest()
{
    for (std::int32_t i = Sol.N - 2; i >= 1; --i) {
        const long double h = std::cos(Sol.Phi[i]) * -Sol.ArmLength;
        if (!(h > 0.01L - Sol.ArmLength * std::cos(Sol.Phi[i + 1])))
            continue;
        if (h > 0.01L - Sol.ArmLength * std::cos(Sol.Phi[i - 1]))
            return i;
    }
    return -1;
}

} // namespace

TEST_F(FrontTest, RowAtRestHasNoFront)
{
    for (bool useMaxAngle : {false, true}) {
        Build(22, useMaxAngle);
        EXPECT_EQ(FindFront(), 0);
        EXPECT_EQ(FrontIndex, 0);
    }
}

struct CrestCase {
    const char* name;
    std::vector<std::pair<int, long double>> raised; // index, angle; others at 0
    std::int32_t expected;                          // Earlier when none qualifies
};

void PrintTo(const CrestCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrestTest : public FrontTest, public ::testing::WithParamInterface<CrestCase> {};

TEST_P(CrestTest, FindsTheCrestFurthestDownTheRow)
{
    Build();
    FrontIndex = Earlier;
    for (const auto& [index, angle] : GetParam().raised)
        Sol.Phi[index] = angle;
    const std::int32_t found = FindFront();
    EXPECT_EQ(found, GetParam().expected);
    EXPECT_EQ(FrontIndex, found);
}

INSTANTIATE_TEST_SUITE_P(
    FullTurn, CrestTest,
    ::testing::Values(
        // 0.34 (1 - cos 0.3) is about 15 mm, above the 10 mm margin; 0.2 gives 7 mm.
        CrestCase{"RaisedFifteenMillimetres", {{5, 0.3L}}, 5},
        CrestCase{"RaisedSevenMillimetres", {{5, 0.2L}}, Earlier},
        CrestCase{"TwoCrests", {{3, 0.5L}, {8, 0.5L}}, 8},
        CrestCase{"FirstPendulumAlone", {{0, 3.0L}}, Earlier},
        CrestCase{"LastPendulumAlone", {{21, 3.0L}}, Earlier},
        CrestCase{"FlatTopOfTwo", {{4, 3.0L}, {5, 3.0L}}, Earlier},
        CrestCase{"UpsideDown", {{11, 3.14159L}}, 11},
        CrestCase{"NegativeAngle", {{9, -0.3L}}, 9},
        CrestCase{"OneTurnOnIsStillAtRest", {{9, TwoPi}}, Earlier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontTest, ShortRowsInFullTurnMode)
{
    Build(2);
    Sol.Phi[0] = 3;
    Sol.Phi[1] = 0.5L;
    FrontIndex = 1;
    EXPECT_EQ(FindFront(), 1);

    Build(3);
    Sol.Phi[1] = 3;
    EXPECT_EQ(FindFront(), 1);
}

// The scan skips pendulums whose angle differs too little from the next one's
// to stand 10 mm above it. On real motion and on random rows, including arms
// far longer than any pendulum, it must choose what the straight scan chooses.
TEST_F(FrontTest, SkippingPendulumsNeverChangesTheCrestFound)
{
    Build();
    while (Sol.Driving)
        StepRK();
    for (int i = 0; i < 30000; ++i) {
        StepRK();
        const std::int32_t straight = StraightCrest();
        const std::int32_t before = FrontIndex;
        ASSERT_EQ(FindFront(), straight >= 0 ? straight : before) << "step " << i;
    }

    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-0.05, 0.05);
    for (long double arm : {0.34L, 0.02L, 5.0L, 1e6L}) {
        Sol.ArmLength = arm;
        for (int trial = 0; trial < 2000; ++trial) {
            for (long double& phi : Sol.Phi)
                phi = angle(random) * (trial % 3 == 0 ? 40 : 1);
            const std::int32_t straight = StraightCrest();
            const std::int32_t before = FrontIndex;
            ASSERT_EQ(FindFront(), straight >= 0 ? straight : before) << "arm " << static_cast<double>(arm);
        }
    }
}

// The scan settles a crest test with double cosines when they leave no
// doubt and forms the extended ones otherwise. A crest standing within a few
// units in the last place of the margin above a neighbour at rest must be
// decided as the straight scan decides it, on both sides of the tie.
TEST_F(FrontTest, CrestsAtTheMarginAreDecidedAsTheFormulasDecide)
{
    Build();
    auto crestAt = [](long double phi) {
        Sol.Phi.assign(Sol.N, 0.0L);
        Sol.Phi[10] = phi;
        return StraightCrest() >= 0;
    };
    for (long double arm : {0.34L, 0.02L, 5.0L}) {
        Sol.ArmLength = arm;
        // 1 - cos phi = 0.01 / arm puts the tip the margin above its
        // neighbours; the straight scan's own switching angle lies close by.
        const long double tie = std::acos(1 - 0.01L / arm);
        long double below = tie * (1 - 1e-12L);
        long double above = tie * (1 + 1e-12L);
        ASSERT_FALSE(crestAt(below));
        ASSERT_TRUE(crestAt(above));
        while (std::nextafter(below, above) != above) {
            const long double middle = below + (above - below) / 2;
            (crestAt(middle) ? above : below) = middle;
        }
        // 64 units in the last place either side of the switching angle.
        long double phi = above;
        for (int ulp = 0; ulp < 64; ++ulp)
            phi = std::nextafter(phi, 0.0L);
        for (int ulp = 0; ulp < 128; ++ulp, phi = std::nextafter(phi, 4.0L)) {
            const std::int32_t expected = crestAt(phi) ? 10 : Earlier;
            FrontIndex = Earlier;
            ASSERT_EQ(FindFront(), expected) << "arm " << static_cast<double>(arm) << ", unit " << ulp;
        }
    }
}

// Arm lengths too long for the double test's bounds, or for doubles at all,
// are decided by the extended test alone, without a fault of the double
// arithmetic.
TEST_F(FrontTest, ArmsBeyondTheDoubleTestAreDecidedInExtended)
{
    Build();
    Sol.Phi[5] = 0.3L;
    for (long double arm : {1e7L, 1e400L, 1e4000L}) {
        Sol.ArmLength = arm;
        FrontIndex = Earlier;
        EXPECT_EQ(FindFront(), 5) << "arm 1e" << static_cast<int>(std::log10(arm));
        EXPECT_EQ(StraightCrest(), 5);
    }
}

struct LiftCase {
    const char* name;
    std::vector<std::pair<int, long double>> raised;
    std::int32_t expected;
};

void PrintTo(const LiftCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiftTest : public FrontTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(LiftTest, FindsTheLiftedPendulumFurthestDownTheRow)
{
    Build(22, true);
    FrontIndex = Earlier;
    for (const auto& [index, angle] : GetParam().raised)
        Sol.Phi[index] = angle;
    EXPECT_EQ(FindFront(), GetParam().expected);
    EXPECT_EQ(FrontIndex, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    MaxAngle, LiftTest,
    ::testing::Values(
        // 0.34 (1 - cos x) passes 0.5 mm a little above x = 0.054.
        LiftCase{"JustLifted", {{4, 0.06L}}, 4},
        LiftCase{"JustNotLifted", {{4, 0.05L}}, Earlier},
        LiftCase{"LiftedBackwards", {{4, -0.06L}}, 4},
        LiftCase{"Pulse", {{0, 0.1L}, {1, 0.1L}, {2, 0.1L}, {3, 0.1L}, {4, 0.1L}, {5, 0.1L}, {6, 0.1L}, {7, 0.1L}}, 7},
        LiftCase{"LastOnly", {{21, 0.2L}}, 21},
        LiftCase{"FirstOnly", {{0, 0.2L}}, 0},
        LiftCase{"FullTurnIsNotLifted", {{9, TwoPi}}, Earlier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontTest, NonFiniteAngleIsAFaultAndKeepsTheFront)
{
    for (bool useMaxAngle : {false, true}) {
        Build(22, useMaxAngle);
        FrontIndex = Earlier;
        Sol.Phi[20] = std::numeric_limits<long double>::infinity();
        EXPECT_THROW(FindFront(), FloatingPointError);
        EXPECT_EQ(FrontIndex, Earlier);
    }
}
