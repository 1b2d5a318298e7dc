// Kinks and antikinks placed on the row: their profile, the refusals, and how
// the placed kinks then move on the discrete row.

#include "play/kinkinsert.h"
#include "analysis/kinktracker.h"
#include "tests/core/play/playrow.h"
#include "model/step.h"
#include "analysis/theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

using namespace soliton;

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// The default chain's figures: c0 about 2.03 m/s, d about 0.149 m (3.2 spacings).
ChainFigures Figures()
{
    return CharacteristicFigures(PlayParams(200, 0));
}

struct ProfileCase {
    const char* Name;
    Twist Kind;
    long double Speed;  // in c0
    long double Offset; // x - x0, in d
    long double Angle;  // expected, rad
    long double AngularVelocity; // expected, in c0 / d
};

class KinkProfile : public testing::TestWithParam<ProfileCase> {};

TEST_P(KinkProfile, HasTheContinuumShapeAndStaysFiniteFarAway)
{
    const ProfileCase& c = GetParam();
    const long double c0 = 2, d = 0.25L;
    const KinkPlacement placement{c.Kind, 1, c.Speed * c0};
    const KinkValue value = KinkAt(placement, 1 + c.Offset * d, c0, d);
    EXPECT_NEAR(value.Angle, c.Angle, 1e-15L);
    EXPECT_NEAR(value.AngularVelocity, c.AngularVelocity * c0 / d, 1e-12L);
    EXPECT_TRUE(std::isfinite(value.Angle) && std::isfinite(value.AngularVelocity));
}

// At the centre gamma v / d sech 0 times 2; gamma = 1.25 at 0.6 c0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KinkProfile,
    testing::Values(ProfileCase{"KinkCentre", Twist::Kink, 0.6L, 0, Pi, 2 * 1.25L * 0.6L},
                    ProfileCase{"AntikinkCentre", Twist::Antikink, 0.6L, 0, Pi, -2 * 1.25L * 0.6L},
                    ProfileCase{"KinkBehind", Twist::Kink, 0, -40, 2 * Pi, 0},
                    ProfileCase{"KinkAhead", Twist::Kink, 0, 40, 0, 0},
                    ProfileCase{"AntikinkBehind", Twist::Antikink, 0, -40, 0, 0},
                    ProfileCase{"AntikinkAhead", Twist::Antikink, 0, 40, 2 * Pi, 0},
                    // One width from the centre, contracted by gamma = 1.25:
                    // 4 atan(exp(-1.25)), and 2 gamma v sech(1.25).
                    ProfileCase{"KinkContracted", Twist::Kink, -0.6L, 1, 4 * std::atan(std::exp(-1.25L)),
                                -2 * 1.25L * 0.6L / std::cosh(1.25L)},
                    ProfileCase{"AntikinkFarBeyondOverflow", Twist::Antikink, 0.5L, 1e6L, 2 * Pi, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

struct RefusalCase {
    const char* Name;
    long double Position; // in row lengths
    long double Speed;    // in c0
    const char* Quoted;   // what the message says
};

class InsertRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(InsertRefused, NamesTheValueAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    const ChainParams params = PlayParams(50, 1);
    engine->Init(params);
    engine->Step();
    const RowState before(*engine);
    const long double length = 49 * params.Spacing;
    const long double c0 = Figures().WaveSpeed;
    try {
        InsertKink(*engine, {Twist::Antikink, c.Position * length, c.Speed * c0});
        FAIL() << "The placement was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.Quoted), std::string::npos) << e.what();
    }
    EXPECT_TRUE(RowState(*engine) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertRefused,
    testing::Values(RefusalCase{"BeforeTheRow", -0.01L, 0, "position -0.02303 m is not on the row"},
                    RefusalCase{"BeyondTheRow", 1.01L, 0, "which runs from 0 to 2.303 m"},
                    RefusalCase{"PositionNaN", std::numeric_limits<long double>::quiet_NaN(), 0, "nan m"},
                    RefusalCase{"AtTheWaveSpeed", 0.5L, 1, "must be below the wave speed c0 = 2.03"},
                    RefusalCase{"BeyondItBackwards", 0.5L, -1.5L, "speed -3.0"},
                    RefusalCase{"SpeedInfinite", 0.5L, std::numeric_limits<long double>::infinity(), "inf m/s"}),
    [](const auto& info) { return std::string(info.param.Name); });

class InsertedAtRest : public testing::TestWithParam<Twist> {};

// Added to a row as it stands: the twist lands at the place given with its
// sign, on top of the angles already there.
TEST_P(InsertedAtRest, IsFoundWhereItWasPlacedWithItsCharge)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    const ChainParams params = PlayParams(60, 0);
    engine->Init(params);
    engine->SetPendulum(30, 0.2L, 0);
    InsertKink(*engine, {GetParam(), 20.5L * params.Spacing, 0});
    const std::vector<KinkCrossing> crossings = FindKinks(Angles(*engine));
    ASSERT_EQ(crossings.size(), 1u);
    EXPECT_NEAR(crossings[0].Position, 20.5, 0.05);
    const int charge = GetParam() == Twist::Kink ? 1 : -1;
    EXPECT_EQ(crossings[0].Charge, charge);
    EXPECT_EQ(engine->AngularVelocity(20), 0);
    const KinkValue added = KinkAt({GetParam(), 20.5L * params.Spacing, 0}, 30 * params.Spacing,
                                   Figures().WaveSpeed, Figures().KinkWidth);
    EXPECT_EQ(engine->Angle(30), 0.2L + added.Angle);
}

INSTANTIATE_TEST_SUITE_P(Twists, InsertedAtRest, testing::Values(Twist::Kink, Twist::Antikink));

// On a long row the far tail of the profile lies below the smallest double:
// the double engine takes each value as double arithmetic rounds it (a
// subnormal number or zero), as the extended engine's values in double.
TEST(InsertedKink, FitsALongRowOfTheDoubleEngine)
{
    const ChainParams params = PlayParams(2500, 0);
    const std::unique_ptr<Engine> extended = MakeEngine(Precision::Extended);
    extended->Init(params);
    InsertKink(*extended, {Twist::Kink, 2.0L, 0});
    ASSERT_LT(extended->Angle(2499), 1e-310L);
    ASSERT_GT(extended->Angle(2499), 0);

    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Double);
    engine->Init(params);
    InsertKink(*engine, {Twist::Kink, 2.0L, 0});
    for (std::int32_t i = 0; i < params.Count; ++i)
        ASSERT_EQ(engine->Angle(i), static_cast<long double>(static_cast<double>(extended->Angle(i)))) << i;
    const std::vector<KinkCrossing> crossings = FindKinks(Angles(*engine));
    ASSERT_EQ(crossings.size(), 1u);
    EXPECT_EQ(crossings[0].Charge, 1);
}

// The leading crossing's position (m) after running to time (s).
double RunTo(Engine& engine, long double time)
{
    while (engine.Time() < time - engine.Params().Dt / 2)
        engine.Step();
    const std::vector<KinkCrossing> crossings = FindKinks(Angles(engine));
    EXPECT_EQ(crossings.size(), 1u);
    return crossings.empty() ? 0 : crossings.back().Position * static_cast<double>(engine.Params().Spacing);
}

// A kink placed moving at half the wave speed on a row without friction keeps
// a steady speed a little below the one given: the row is discrete and its
// bands pull with the sine of the angle between neighbours, not the angle.
TEST(InsertedKink, MovesAtASteadySpeedCloseToTheOneGiven)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    const ChainParams params = PlayParams(120, 0);
    engine->Init(params);
    const ChainFigures figures = Figures();
    ASSERT_GE(figures.KinkWidthSpacings, 2);
    ASSERT_EQ(params.Mu, 0);
    const double speed = 0.5 * figures.WaveSpeed;
    InsertKink(*engine, {Twist::Kink, 1.0L, speed});

    const double start = RunTo(*engine, 0);
    const double middle = RunTo(*engine, 0.5L);
    const double end = RunTo(*engine, 1);
    const double first = (middle - start) / 0.5;
    const double second = (end - middle) / 0.5;
    std::printf("Inserted at %.4f m/s: %.4f m/s, then %.4f m/s (%.2f %% slower)\n", speed, first, second,
                100 * (1 - (first + second) / 2 / speed));
    EXPECT_NEAR(second / first, 1, 0.01);
    EXPECT_LT(second, speed);
    EXPECT_GT(second, 0.9 * speed);
}

// A kink and an antikink placed far apart and sent towards each other meet
// about when they would in the continuum, and pass through each other as its
// kinks do: afterwards the antikink is nearer the first pendulum, and the two
// move apart.
TEST(InsertedPair, CollideAndPassThroughEachOther)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    const ChainParams params = PlayParams(120, 0);
    engine->Init(params);
    const double spacing = static_cast<double>(params.Spacing);
    const double speed = 0.5 * Figures().WaveSpeed;
    InsertKink(*engine, {Twist::Kink, 1.5L, speed});
    InsertKink(*engine, {Twist::Antikink, 4.0L, -speed});
    // The crossings after running to time (s), positions in m.
    const auto at = [&](long double time) {
        while (engine->Time() < time - params.Dt / 2)
            engine->Step();
        std::vector<KinkCrossing> crossings = FindKinks(Angles(*engine));
        for (KinkCrossing& crossing : crossings)
            crossing.Position *= spacing;
        return crossings;
    };

    const std::vector<KinkCrossing> start = at(0);
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[0].Charge, 1);
    EXPECT_EQ(start[1].Charge, -1);
    EXPECT_NEAR(start[1].Position - start[0].Position, 2.5, 0.01);

    // They would meet at 1.23 s at the speed given, a little later on the row.
    const std::vector<KinkCrossing> closing = at(1.1L);
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_LT(closing[1].Position - closing[0].Position, 0.5);

    const std::vector<KinkCrossing> after = at(1.6L);
    const std::vector<KinkCrossing> later = at(2);
    for (const auto* crossings : {&after, &later}) {
        ASSERT_EQ(crossings->size(), 2u);
        EXPECT_EQ((*crossings)[0].Charge, -1);
        EXPECT_EQ((*crossings)[1].Charge, 1);
    }
    EXPECT_GT(later[1].Position - later[0].Position, after[1].Position - after[0].Position + 0.5);
}

} // namespace
