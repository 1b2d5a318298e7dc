#include "tests/core/model/chain_fixture.h"

#include "model/accel.h"
#include "model/energy.h"
#include "model/fpfault.h"
#include "tests/core/model/reference_step.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace soliton;

namespace {

class StepTest : public FreshModel {
protected:
    void Build(const ChainParams& p = DefaultParams()) { InitChain(p); }

    // Steps until the drive ends; returns the state just before that step.
    Soliton StepUntilReleased(int limit = 100000)
    {
        for (int i = 0; i < limit; ++i) {
            const Soliton before = Sol;
            StepRK();
            if (!Sol.Driving)
                return before;
        }
        ADD_FAILURE() << "the drive did not end";
        return Sol;
    }

    // The velocity increment of the step just taken, from its stage accelerations.
    static long double Increment(int i)
    {
        const long double h = Sol.Dt;
        return ((((K[0].Acc[i] + K[1].Acc[i] * 2) + K[2].Acc[i] * 2) + K[3].Acc[i]) * h) / 6;
    }

    static long double TotalEnergy() { return KineticEnergy() + PotentialEnergy() + SpringEnergy(); }
};

} // namespace

TEST_F(StepTest, FirstStepOfTheDefaultChain)
{
    Build();
    StepRK();
    EXPECT_EQ(Sol.Time, 0.0001L);
    EXPECT_TRUE(Sol.Driving);
    EXPECT_EQ(Sol.Omega[0], 1) << "the driven pendulum keeps its speed exactly";
    // Gravity and the band hold the driven pendulum back by a second-order amount.
    EXPECT_NEAR(0.0001L - Sol.Phi[0], 3.4e-10L, 0.05e-10L);
    EXPECT_NEAR(Sol.Phi[1], 3.1e-10L, 0.05e-10L);
    EXPECT_NEAR(Sol.Omega[1], 9.3e-6L, 0.05e-6L);
    for (int i = 2; i < Sol.N; ++i)
        EXPECT_LT(std::fabs(Sol.Phi[i]), 1e-3L * Sol.Phi[1]) << i;
}

TEST_F(StepTest, FullTurnLimitIsTheExtendedTwoPi)
{
    EXPECT_NEAR(static_cast<double>(TwoPi - static_cast<long double>(2 * M_PI)), 2.450e-16, 0.001e-16);
    EXPECT_EQ(TwoPi, 4 * std::acos(0.0L));
}

TEST_F(StepTest, FullTurnDriveEndsAtRestAtZeroOnceBeyondTwoPi)
{
    Build();
    const Soliton before = StepUntilReleased();
    EXPECT_LE(before.Phi[0], TwoPi);
    EXPECT_TRUE(before.Driving);
    EXPECT_NEAR(static_cast<double>(Sol.Time), 6.53, 0.01);

    EXPECT_FALSE(Sol.Driving);
    EXPECT_EQ(Sol.Phi[0], 0);
    EXPECT_EQ(Sol.Omega[0], Increment(0)) << "the velocity set to rest gains this step's increment";
    EXPECT_NE(Sol.Omega[0], 0);
    for (int i = 1; i < Sol.N; ++i)
        EXPECT_EQ(Sol.Omega[i], before.Omega[i] + Increment(i)) << i;

    for (int i = 0; i < 5000; ++i)
        StepRK();
    EXPECT_FALSE(Sol.Driving) << "nothing but a reset drives the chain again";
}

TEST_F(StepTest, MaxAngleDriveStopsTheWholeRowWhereItStands)
{
    ChainParams p = DefaultParams();
    p.UseMaxAngle = true;
    p.MaxAngle = 1.5L;
    Build(p);
    StepUntilReleased();
    EXPECT_GT(Sol.Phi[0], 1.5L) << "the angles stay where the step took them";
    EXPECT_LT(Sol.Phi[0], 1.5L + 0.0002L);
    for (int i = 0; i < Sol.N; ++i)
        EXPECT_EQ(Sol.Omega[i], Increment(i)) << i;
}

TEST_F(StepTest, MaxAngleAtOrBelowZeroEndsTheDriveInTheFirstStep)
{
    for (long double maxAngle : {0.0L, -1.0L}) {
        ChainParams p = DefaultParams();
        p.UseMaxAngle = true;
        p.MaxAngle = maxAngle;
        Build(p);
        StepRK();
        EXPECT_FALSE(Sol.Driving) << maxAngle;
    }
}

// Only an angle strictly beyond the limit ends the drive. A time step of 0
// leaves the angle where it is put, exactly on the limit or one unit beyond.
TEST_F(StepTest, AngleEqualToTheLimitKeepsTheDrive)
{
    struct Case {
        bool useMaxAngle;
        long double limit;
    };
    for (const Case c : {Case{false, TwoPi}, Case{true, 2.0L}}) {
        ChainParams p = DefaultParams();
        p.Dt = 0;
        p.UseMaxAngle = c.useMaxAngle;
        p.MaxAngle = c.limit;
        Build(p);
        Sol.Phi[0] = c.limit;
        StepRK();
        EXPECT_TRUE(Sol.Driving) << c.useMaxAngle;
        Sol.Phi[0] = std::nextafter(c.limit, 10.0L);
        StepRK();
        EXPECT_FALSE(Sol.Driving) << c.useMaxAngle;
    }
}

TEST_F(StepTest, ZeroTimeStepChangesNoState)
{
    ChainParams p = DefaultParams();
    p.Dt = 0;
    Build(p);
    Sol.Phi[3] = 0.7L;
    Sol.Omega[5] = -2;
    const Soliton before = Sol;
    StepRK();
    EXPECT_EQ(Sol.Phi, before.Phi);
    EXPECT_EQ(Sol.Omega, before.Omega);
    EXPECT_EQ(Sol.Time, 0);
    EXPECT_NE(K[0].Acc[3], 0) << "the stages are still evaluated";
}

TEST_F(StepTest, BackwardsDriveNeverEndsInFullTurnMode)
{
    ChainParams p = DefaultParams();
    p.AngularVelocity = -50;
    Build(p);
    for (int i = 0; i < 20000; ++i)
        StepRK();
    EXPECT_TRUE(Sol.Driving);
    EXPECT_LT(Sol.Phi[0], -TwoPi * 10);
}

TEST_F(StepTest, FrictionlessMotionKeepsItsEnergyAfterTheDrive)
{
    Build();
    StepUntilReleased();
    const long double start = TotalEnergy();
    for (int i = 0; i < 20000; ++i)
        StepRK();
    EXPECT_LT(std::fabs(TotalEnergy() - start) / start, 1e-8L);
}

// In a fresh process the first pendulum's stage velocities are zero during the
// whole first drive. A released step writes them, and a later reset keeps
// them, so that with friction the second run differs from the first.
TEST_F(StepTest, StageVelocitiesOfTheFirstPendulumCarryOverAReset)
{
    for (long double mu : {0.0L, 0.1L}) {
        SetUp();
        ChainParams p = DefaultParams();
        p.Mu = mu;
        Build(p);
        for (int i = 0; i < 1000; ++i)
            StepRK();
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(K[s].Vel[0], 0) << s;
        const std::vector<long double> firstRun = Sol.Phi;

        StepUntilReleased();
        StepRK();
        const long double carried[3] = {K[0].Vel[0], K[1].Vel[0], K[2].Vel[0]};
        Build(p);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(K[s].Vel[0], carried[s]) << s;
        for (int i = 0; i < 1000; ++i)
            StepRK();
        if (mu == 0)
            EXPECT_EQ(Sol.Phi, firstRun) << "without friction the stage velocities do not matter";
        else
            EXPECT_NE(Sol.Phi[0], firstRun[0]);
    }
}

// Runs the model beside a straight transcription of the formulas, through
// both drive modes, friction and a reset, and demands the same bits.
TEST_F(StepTest, MatchesTheFormulasBitForBit)
{
    struct Case {
        bool useMaxAngle;
        long double mu;
    };
    for (const Case c : {Case{false, 0.0L}, Case{false, 0.15L}, Case{true, 0.05L}}) {
        SetUp();
        ChainParams p = DefaultParams();
        p.Count = 9;
        p.UseMaxAngle = c.useMaxAngle;
        p.MaxAngle = 3.0L;
        p.Mu = c.mu;
        p.Dt = 0.0005L;
        p.AngularVelocity = 2;
        Build(p);
        ReferenceChain reference(Sol, p.Count);
        for (int run = 0; run < 2; ++run) {
            for (int i = 0; i < 8000; ++i) {
                StepRK();
                reference.Step();
                ASSERT_EQ(Sol.Phi, reference.s.Phi) << "step " << i << " run " << run;
                ASSERT_EQ(Sol.Omega, reference.s.Omega) << "step " << i << " run " << run;
                ASSERT_EQ(Sol.Driving, reference.s.Driving);
                ASSERT_EQ(Sol.Time, reference.s.Time);
            }
            Build(p);
            reference.Reset(Sol);
        }
    }
}

TEST_F(StepTest, RefusesToStepWithoutAChain)
{
    EXPECT_THROW(StepRK(), std::logic_error);
}

struct FaultCase {
    const char* name;
    void (*provoke)(); // turns the released default chain into one whose next step faults
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepFault : public StepTest, public ::testing::WithParamInterface<FaultCase> {};

// A step that faults leaves the row as it was, and the stage velocities that
// would carry into the next run keep their values, so a reset recovers.
TEST_P(StepFault, LeavesTheRowAsItWas)
{
    ChainParams p = DefaultParams();
    p.Mu = 0.1L;
    Build(p);
    StepUntilReleased();
    for (int i = 0; i < 100; ++i)
        StepRK();
    const Soliton before = Sol;
    const long double carried[3] = {K[0].Vel[0], K[1].Vel[0], K[2].Vel[0]};

    GetParam().provoke();
    try {
        StepRK();
        FAIL() << "no fault";
    } catch (const FloatingPointError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(Sol.Phi, before.Phi);
    EXPECT_EQ(Sol.Omega, before.Omega);
    EXPECT_EQ(Sol.Time, before.Time);
    EXPECT_EQ(Sol.Driving, before.Driving);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(K[s].Vel[0], carried[s]) << s;

    Build(p);
    for (int i = 0; i < 100; ++i)
        StepRK();
    for (int i = 0; i < Sol.N; ++i)
        EXPECT_TRUE(std::isfinite(Sol.Phi[i]) && std::isfinite(Sol.Omega[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StepFault,
    ::testing::Values(FaultCase{"ZeroInertia", [] { Sol.Inertia = 0; }, "Floating point division by zero"},
                      // (a h) h of the first stage is beyond the extended range.
                      FaultCase{"HugeTimeStep", [] { Sol.Dt = 1e2470L; }, "Floating point overflow"},
                      // Accelerations near 5e4931 rad/s^2 fit the range, and with
                      // a tiny time step so do all stages; only the sum
                      // a1 + 2 a2 + 2 a3 + a4 of the new angular velocity overflows.
                      FaultCase{"OverflowInTheLastUpdate",
                                [] {
                                    std::vector<long double> torque(Sol.N);
                                    Sol.Inertia = 1;
                                    Accel(Sol.Phi, Sol.Omega, torque);
                                    long double largest = 0;
                                    for (long double t : torque)
                                        largest = std::max(largest, std::fabs(t));
                                    Sol.Inertia = largest / 5e4931L;
                                    Sol.Dt = 1e-4000L;
                                },
                                "Floating point overflow"}),
    [](const auto& info) { return std::string(info.param.name); });
