// The hand: reading the pointer's angle on the screen, and grabbing, turning
// and letting go of a pendulum over ticks with explicit numbers of steps.

#include "play/hand.h"
#include "analysis/kinktracker.h"
#include "tests/core/play/playrow.h"
#include "play/pointer.h"
#include "model/step.h"
#include "run/handrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

using namespace soliton;

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

struct ScreenCase {
    long double X, Y; // pointer, with the pivot at (100, 50)
    long double Angle;
};

class PointerOnScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(PointerOnScreen, IsZeroStraightDownAndGrowsCounterClockwise)
{
    const std::optional<long double> angle = ScreenAngle(100, 50, GetParam().X, GetParam().Y);
    ASSERT_TRUE(angle);
    EXPECT_NEAR(*angle, GetParam().Angle, 1e-18L);
}

INSTANTIATE_TEST_SUITE_P(Directions, PointerOnScreen,
                         testing::Values(ScreenCase{100, 80, 0}, ScreenCase{130, 80, Pi / 4},
                                         ScreenCase{130, 50, Pi / 2}, ScreenCase{100, 20, Pi},
                                         ScreenCase{70, 50, -Pi / 2}, ScreenCase{70, 80, -Pi / 4}));

TEST(PointerOnScreen, GivesNoAngleOnThePivot)
{
    EXPECT_FALSE(ScreenAngle(100, 50, 100, 50));
}

TEST(UnwrapAngle, AddsUpTheTurnsOfAPointerCirclingEitherWay)
{
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        long double angle = 0;
        for (int k = 1; k <= 60; ++k) {
            const long double travelled = direction * k * (4 * Pi / 60);
            angle = UnwrapAngle(angle, std::remainder(travelled, 2 * Pi));
            EXPECT_NEAR(angle, travelled, 1e-15L);
        }
        EXPECT_NEAR(angle, direction * 4 * Pi, 1e-15L);
    }
    // Nearest to the angle before, however many turns that holds.
    EXPECT_NEAR(UnwrapAngle(10 * Pi + 0.1L, -Pi + 0.2L), 9 * Pi + 0.2L, 1e-14L);
    EXPECT_NEAR(UnwrapAngle(-7, 0), -2 * Pi, 1e-14L);
}

class HandTest : public testing::Test {
protected:
    // A row of count pendulums, all at rest.
    void Build(std::int32_t count)
    {
        params = PlayParams(count, 0);
        engine->Init(params);
    }

    // Turns pendulum index once round with the pointer over ticks ticks of
    // steps steps each, the pointer moving at a steady pace, then lets go.
    void CircleOnce(std::int32_t index, int ticks, std::int32_t steps)
    {
        hand.Grab(*engine, index, 0);
        for (int t = 1; t <= ticks; ++t) {
            hand.Point(std::remainder(2 * Pi * t / ticks, 2 * Pi));
            HandRun(*engine, hand).Tick(steps);
        }
        hand.Release();
    }

    void Ticks(int ticks, std::int32_t steps)
    {
        for (int t = 0; t < ticks; ++t)
            HandRun(*engine, hand).Tick(steps);
    }

    std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    ChainParams params;
    Hand hand;
};

TEST_F(HandTest, HoldingKeepsThePendulumAtThePointerAcrossTicks)
{
    Build(30);
    hand.Grab(*engine, 12, 0.1L);
    EXPECT_EQ(hand.Held(), 12);
    EXPECT_EQ(hand.PointerAngle(), 0.1L);
    hand.Point(0.7L);
    HandRun(*engine, hand).Tick(300);
    EXPECT_EQ(engine->Angle(12), 0.7L);
    // 0.7 rad over 300 steps of 0.1 ms.
    EXPECT_NEAR(engine->AngularVelocity(12), 0.7L / 0.03L, 1e-12L);
    EXPECT_NE(engine->Angle(11), 0);
    EXPECT_NE(engine->Angle(13), 0);

    for (int t = 0; t < 5; ++t) {
        HandRun(*engine, hand).Tick(300);
        EXPECT_EQ(engine->Angle(12), 0.7L);
        EXPECT_EQ(engine->AngularVelocity(12), 0);
    }
    EXPECT_NEAR(engine->Time(), 1800 * params.Dt, 1e-15L);
}

TEST_F(HandTest, ReleaseHandsOverTheAngularVelocity)
{
    Build(30);
    hand.Grab(*engine, 12, 0);
    hand.Point(-0.3L);
    HandRun(*engine, hand).Tick(300);
    const long double rate = engine->AngularVelocity(12);
    EXPECT_NEAR(rate, -10, 1e-12L);
    hand.Release();
    EXPECT_FALSE(hand.Holding());
    EXPECT_EQ(engine->AngularVelocity(12), rate);

    // Let go, it carries on past the pointer; the pointer no longer counts.
    hand.Point(2);
    HandRun(*engine, hand).Tick(1);
    EXPECT_LT(engine->Angle(12), -0.3L - 0.0009L);
    EXPECT_NEAR(engine->AngularVelocity(12), rate, 0.2);
}

TEST_F(HandTest, WithTheAnimationStoppedSetsThePendulumAtRestAndTheRowAnswers)
{
    Build(30);
    hand.Grab(*engine, 12, 0);
    hand.Point(1);
    hand.Point(2.5L);
    hand.PlaceAtRest(*engine);
    EXPECT_EQ(engine->Angle(12), 2.5L);
    EXPECT_EQ(engine->AngularVelocity(12), 0);
    EXPECT_EQ(engine->Angle(13), 0);

    // A Step while it is held: it stays, and its neighbours start to follow.
    HandRun(*engine, hand).Tick(1);
    EXPECT_EQ(engine->Angle(12), 2.5L);
    EXPECT_EQ(engine->AngularVelocity(12), 0);
    EXPECT_GT(engine->AngularVelocity(13), 0);
    EXPECT_GT(engine->AngularVelocity(11), 0);
}

// Only the held pendulum is prescribed: the first pendulum's drive goes on.
TEST_F(HandTest, HoldingAnotherPendulumLeavesTheDriveRunning)
{
    params = PlayParams(30, 5);
    engine->Init(params);
    hand.Grab(*engine, 20, 0);
    hand.Point(-1);
    for (int t = 1; t <= 4; ++t) {
        HandRun(*engine, hand).Tick(300);
        EXPECT_TRUE(engine->Driving());
        EXPECT_EQ(engine->AngularVelocity(0), 5);
        EXPECT_EQ(engine->Angle(20), -1);
    }
    EXPECT_GT(engine->Angle(0), 4 * 0.03L * 5 - 0.01L);
}

TEST_F(HandTest, GrabbingOffTheRowOrWithoutAnAngleIsRefusedAndAFreeHandPrescribesNothing)
{
    Build(10);
    EXPECT_THROW(hand.Grab(*engine, 10, 0), std::out_of_range);
    EXPECT_THROW(hand.Grab(*engine, -1, 0), std::out_of_range);
    EXPECT_FALSE(hand.Holding());
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_THROW(hand.Grab(*engine, 3, nan), std::invalid_argument);
    EXPECT_FALSE(hand.Holding());
    hand.Grab(*engine, 3, 0.5L);
    EXPECT_THROW(hand.Point(std::numeric_limits<long double>::infinity()), std::invalid_argument);
    EXPECT_EQ(hand.PointerAngle(), 0.5L);
    hand.Release();
    hand.Point(3);
    hand.PlaceAtRest(*engine);
    HandRun(*engine, hand).Tick(50);
    EXPECT_EQ(engine->Angle(9), 0);
    EXPECT_EQ(engine->Angle(0), 0);
}

// The grab starts from the pendulum's own turns: a pendulum already turned
// twice is taken at 4 pi plus the screen angle, not pulled back.
TEST_F(HandTest, GrabTakesThePointerInThePendulumsOwnTurn)
{
    Build(10);
    engine->SetPendulum(4, 4 * Pi + 0.2L, 0);
    hand.Grab(*engine, 4, 0.3L);
    EXPECT_NEAR(hand.PointerAngle(), 4 * Pi + 0.3L, 1e-15L);
    HandRun(*engine, hand).Tick(100);
    EXPECT_NEAR(engine->Angle(4), 4 * Pi + 0.3L, 1e-15L);
}

// Turning the first pendulum once round, slowly, twists the row as the drive
// does: one kink, net charge +1, that runs down the row.
TEST_F(HandTest, CirclingTheFirstPendulumOnceLeavesOneKink)
{
    Build(80);
    CircleOnce(0, 40, 300);
    Ticks(20, 300);
    const std::vector<KinkCrossing> crossings = FindKinks(Angles(*engine));
    EXPECT_EQ(NetCharge(crossings), 1);
    ASSERT_FALSE(crossings.empty());
    EXPECT_EQ(crossings.back().Charge, 1);
    EXPECT_GT(crossings.back().Position, 10);
}

// Turning a pendulum in the middle once round twists the bands on both sides
// of it: an antikink runs off towards the first pendulum and a kink towards
// the last, net charge 0.
TEST_F(HandTest, CirclingAnInteriorPendulumOnceLaunchesAKinkAntikinkPair)
{
    Build(160);
    CircleOnce(80, 40, 300);
    Ticks(5, 300);
    const std::vector<KinkCrossing> early = FindKinks(Angles(*engine));
    Ticks(10, 300);
    const std::vector<KinkCrossing> late = FindKinks(Angles(*engine));
    for (const auto* crossings : {&early, &late}) {
        ASSERT_EQ(crossings->size(), 2u);
        EXPECT_EQ(NetCharge(*crossings), 0);
        EXPECT_EQ((*crossings)[0].Charge, -1);
        EXPECT_EQ((*crossings)[1].Charge, 1);
        EXPECT_LT((*crossings)[0].Position, 80);
        EXPECT_GT((*crossings)[1].Position, 80);
    }
    EXPECT_LT(late[0].Position, early[0].Position - 3);
    EXPECT_GT(late[1].Position, early[1].Position + 3);
}

} // namespace
