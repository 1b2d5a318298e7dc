// The model operations the play commands stand on, on the extended engine:
// setting one pendulum, and driving the first pendulum again.

#include "model/engine.h"
#include "analysis/kinktracker.h"
#include "tests/core/play/playrow.h"
#include "model/step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// Calls Step exactly steps times; a count of zero or less leaves the engine untouched because the
// loop never runs.
void RunSteps(Engine& engine, int steps)
{
    for (int k = 0; k < steps; ++k)
        engine.Step();
}

TEST(SetPendulum, SetsOnePendulumAndRefusesAnIndexOffTheRow)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    engine->Init(PlayParams(10, 1));
    engine->SetPendulum(9, 1.25L, -3.5L);
    EXPECT_EQ(engine->Angle(9), 1.25L);
    EXPECT_EQ(engine->AngularVelocity(9), -3.5L);

    const RowState before(*engine);
    // With 10 pendulums the valid indices are 0 to 9, so -1 and 10 sit just outside on either
    // side; the snapshot taken before lets each refusal be checked for leaving the row as it was.
    for (const std::int32_t index : {-1, 10}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(engine->SetPendulum(index, 1, 1), std::out_of_range);
        EXPECT_TRUE(RowState(*engine) == before);
    }
}

// The drive's first pendulum taken by whole turns to the angle nearest 0.
struct TurnCase {
    // Angle given to pendulum 0 before DriveAgain; Expected is that angle less whole turns, e.g. 4
    // lies past half a turn, so 4 - TwoPi, about -2.28.
    long double Angle;
    long double Expected;
};

class DriveAgainAngle : public testing::TestWithParam<TurnCase> {};

TEST_P(DriveAgainAngle, IsTakenToTheTurnNearestZeroAndTheDriveRestarts)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    engine->Init(PlayParams(10, 2.5L));
    // Ten steps first, so DriveAgain acts on a row that has already moved since Init.
    RunSteps(*engine, 10);
    // A velocity of -7, unlike the drive's 2.5, shows that DriveAgain replaces it with the drive's
    // rate.
    engine->SetPendulum(0, GetParam().Angle, -7);
    // Pendulum 5 gets a state of its own, so the unchanged check below compares values that are
    // not all zero.
    engine->SetPendulum(5, 0.5L, 0.25L);
    const RowState before(*engine);

    engine->DriveAgain();

    EXPECT_NEAR(engine->Angle(0), GetParam().Expected, 1e-15L);
    EXPECT_LE(std::fabs(engine->Angle(0)), TwoPi / 2);
    EXPECT_EQ(engine->AngularVelocity(0), 2.5L);
    EXPECT_TRUE(engine->Driving());
    // Only the first pendulum and the drive change.
    const RowState after(*engine);
    // Starts at 1 because pendulum 0 is meant to change.
    for (std::int32_t i = 1; i < engine->Count(); ++i) {
        EXPECT_EQ(after.Angles[i], before.Angles[i]);
        EXPECT_EQ(after.Velocities[i], before.Velocities[i]);
    }
    // DriveAgain leaves the clock running on rather than resetting it.
    EXPECT_EQ(after.Time, before.Time);
}

INSTANTIATE_TEST_SUITE_P(Angles, DriveAgainAngle,
                         testing::Values(TurnCase{0, 0}, TurnCase{1, 1}, TurnCase{-0.5L, -0.5L},
                                         TurnCase{TwoPi + 0.5L, 0.5L}, TurnCase{3 * TwoPi + 0.25L, 0.25L},
                                         TurnCase{TwoPi - 0.3L, -0.3L}, TurnCase{4, 4 - TwoPi},
                                         TurnCase{-2 * TwoPi - 1, -1}, TurnCase{TwoPi, 0}));

// Driven again from a row at rest, the row moves bit for bit as after Init:
// the drive is the same, only the clock goes on.
TEST(DriveAgain, FromRestRepeatsTheStartBitForBit)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    // The same params serve both runs, so the only difference is the clock.
    const ChainParams params = PlayParams(22, 20);
    engine->Init(params);
    RunSteps(*engine, 4000);
    // 4000 steps are enough for the first drive to finish; the assertion guards that precondition.
    ASSERT_FALSE(engine->Driving());
    for (std::int32_t i = 0; i < engine->Count(); ++i)
        engine->SetPendulum(i, 0, 0);
    engine->DriveAgain();
    RunSteps(*engine, 4000);
    ASSERT_FALSE(engine->Driving());
    RowState again(*engine);

    // The reference run restarts from Init; Time is not compared because the first run's clock has
    // gone on.
    engine->Init(params);
    RunSteps(*engine, 4000);
    const RowState first(*engine);
    EXPECT_EQ(again.Angles, first.Angles);
    EXPECT_EQ(again.Velocities, first.Velocities);
    EXPECT_EQ(again.Driving, first.Driving);
}

// A second turn of the drive puts a second kink into the row.
TEST(DriveAgain, AfterTheFirstKinkAddsASecond)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    // 150 pendulums give room for two kinks; the first must be present before the second drive.
    engine->Init(PlayParams(150, 20));
    RunSteps(*engine, 6000);
    ASSERT_FALSE(engine->Driving());
    ASSERT_EQ(NetCharge(FindKinks(Angles(*engine))), 1);
    engine->DriveAgain();
    RunSteps(*engine, 6000);
    EXPECT_FALSE(engine->Driving());
    const std::vector<KinkCrossing> crossings = FindKinks(Angles(*engine));
    EXPECT_EQ(NetCharge(crossings), 2);
    // Both crossings carry charge +1, so the net of 2 does not come from extra pairs cancelling.
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_EQ(crossings[0].Charge, 1);
    EXPECT_EQ(crossings[1].Charge, 1);
}

TEST(DriveAgain, IsRefusedInMaxAngleModeAndChangesNothing)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    ChainParams params = PlayParams(10, 2);
    // With UseMaxAngle set, DriveAgain must throw a logic_error whose message names the mode; FAIL
    // is reached only if nothing is thrown.
    params.UseMaxAngle = true;
    engine->Init(params);
    RunSteps(*engine, 10);
    const RowState before(*engine);
    try {
        engine->DriveAgain();
        FAIL() << "Drive again ran in max-angle mode";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("max-angle mode"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(RowState(*engine) == before);
}

} // namespace
