// The ends of the row: their names, what they refuse, and what each end does
// in both engines and every scheme: a fixed end stays put, a free first end
// is not driven, a ring has no seam.

#include "tests/core/model/engine_fixture.h"

#include "model/ends.h"
#include "model/scheme.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

constexpr Ends FixedFree{FirstEnd::Fixed, LastEnd::Free};
constexpr Ends DrivenFixed{FirstEnd::Driven, LastEnd::Fixed};
constexpr Ends FreeFree{FirstEnd::Free, LastEnd::Free};
constexpr Ends FixedFixed{FirstEnd::Fixed, LastEnd::Fixed};

constexpr Scheme EveryScheme[] = {
    {Integrator::Classic, Drive::Held},
    {Integrator::Classic, Drive::Exact},
    {Integrator::Rkn4, Drive::Held},
    {Integrator::Rkn4, Drive::Exact},
    {Integrator::Symplectic, Drive::Exact},
};

std::string Describe(const Scheme& scheme, const Ends& ends)
{
    return std::string(IntegratorName(scheme.Method)) + "/" + DriveName(scheme.DriveMode) + "/" + EndsName(ends);
}

// A disturbed row: every pendulum, the ends too, away from rest and turning,
// with a twist of one turn spread along it.
void Disturb(Engine& e)
{
    const std::int32_t n = e.Count();
    std::vector<long double> angles(static_cast<std::size_t>(n));
    std::vector<long double> velocities(angles.size());
    for (std::int32_t i = 0; i < n; ++i) {
        angles[static_cast<std::size_t>(i)] = 0.3L + 6.283185307179586L * i / n + 0.2L * std::sin(0.7L * i);
        velocities[static_cast<std::size_t>(i)] = 1.5L * std::cos(1.3L * i);
    }
    e.WriteRow(angles, velocities);
}

std::vector<long double> Angles(const Engine& e)
{
    std::vector<long double> angles(static_cast<std::size_t>(e.Count()));
    std::vector<long double> velocities(angles.size());
    e.ReadRow(angles, velocities);
    return angles;
}

std::vector<long double> Velocities(const Engine& e)
{
    std::vector<long double> angles(static_cast<std::size_t>(e.Count()));
    std::vector<long double> velocities(angles.size());
    e.ReadRow(angles, velocities);
    return velocities;
}

using EndsTest = EngineTest;

} // namespace

TEST(EndsNames, EveryNameReadsBackAndTheDefaultIsDrivenFree)
{
    EXPECT_EQ(EndsName(DefaultEnds), "driven-free");
    EXPECT_EQ(EndsName(RingEnds), "ring");
    std::vector<std::string> names;
    for (const Ends& ends : EveryEnds) {
        const std::string name = EndsName(ends);
        EXPECT_EQ(ParseEnds(name), ends) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
    EXPECT_EQ(names.size(), 7u);
    // A ring is a ring whatever its unused ends say.
    EXPECT_EQ((Ends{FirstEnd::Free, LastEnd::Fixed, true}), RingEnds);
}

TEST(EndsNames, OtherTextsAreRefusedQuoted)
{
    for (const char* text : {"", "driven", "free-driven", "ring-free", "Driven-free", "driven-free ", "fixed_fixed",
                             "driven-", "-free"}) {
        try {
            ParseEnds(text);
            ADD_FAILURE() << "'" << text << "' was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("'" + std::string(text) + "'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ring"), std::string::npos) << e.what();
        }
    }
}

TEST(EndsNames, WindingCountsTheTurnsRoundTheRing)
{
    struct Case {
        std::vector<double> angles;
        int winding;
    };
    const double turn = 6.283185307179586;
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{turn, 2 * turn / 3, turn / 3}, 1},       // falls by a turn going round
        {{0, turn / 3, 2 * turn / 3}, -1},         // rises by a turn
        {{5 * turn, 0, -3 * turn, 0.1}, 0},        // whole turns apart are the same angle
        {{0, -2.0, -4.0, -6.0, -8.0, -10.0, -12.0}, 2}, // falls by two turns in steps of 2 rad
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RingWinding(c.angles.data(), static_cast<std::int32_t>(c.angles.size())), c.winding);
        std::vector<long double> extended(c.angles.begin(), c.angles.end());
        EXPECT_EQ(RingWinding(extended.data(), static_cast<std::int32_t>(extended.size())), c.winding);
    }
}

TEST_P(EndsTest, ARingOfTwoIsRefusedAndChangesNothing)
{
    Build();
    engine->SetEnds(RingEnds);
    ChainParams two = DefaultParams();
    two.Count = 2;
    EXPECT_THROW(engine->Init(two), std::invalid_argument);
    EXPECT_EQ(engine->Count(), 22);
    EXPECT_EQ(engine->CurrentEnds(), RingEnds);

    engine->SetEnds(DefaultEnds);
    engine->Init(two);
    try {
        engine->SetEnds(RingEnds);
        ADD_FAILURE() << "a ring of 2 was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("at least 3"), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine->CurrentEnds(), DefaultEnds);
    EXPECT_TRUE(engine->Driving());
}

TEST_P(EndsTest, EndsAreKeptAcrossInitAndBuildTheirStart)
{
    for (const Ends& ends : EveryEnds) {
        engine->SetEnds(ends);
        Build();
        EXPECT_EQ(engine->CurrentEnds(), ends) << EndsName(ends);
        EXPECT_EQ(engine->Driving(), DrivenFirst(ends)) << EndsName(ends);
        EXPECT_EQ(engine->AngularVelocity(0), DrivenFirst(ends) ? 1 : 0) << EndsName(ends);
        if (!DrivenFirst(ends)) {
            EXPECT_THROW(engine->DriveAgain(), std::logic_error) << EndsName(ends);
            EXPECT_FALSE(engine->Driving());
            // Nothing moves a row at rest that nothing drives.
            for (int k = 0; k < 50; ++k)
                engine->Step();
            for (long double v : Velocities(*engine))
                EXPECT_EQ(v, 0) << EndsName(ends);
        }
    }
}

// A fixed end is held at rest at the angle it was given, exactly, in every
// scheme and with friction where the scheme takes it, while the rest of the
// row moves.
TEST_P(EndsTest, AFixedEndStaysExactlyAtItsAngle)
{
    for (const Scheme& scheme : EveryScheme) {
        for (const Ends& ends : {FixedFree, DrivenFixed, FixedFixed, Ends{FirstEnd::Free, LastEnd::Fixed}}) {
            ChainParams p = DefaultParams();
            p.Mu = scheme.Method == Integrator::Symplectic ? 0 : 0.3L;
            engine->SetScheme(Scheme{});
            engine->SetEnds(ends);
            Build(p);
            engine->SetScheme(scheme);
            Disturb(*engine);
            const std::vector<long double> start = Angles(*engine);
            const std::int32_t last = p.Count - 1;
            for (std::int32_t i : {0, last}) {
                if (HeldAtRest(ends, i, p.Count)) {
                    EXPECT_EQ(engine->AngularVelocity(i), 0) << Describe(scheme, ends) << " pendulum " << i;
                }
            }
            for (int k = 0; k < 300; ++k)
                engine->Step();
            for (std::int32_t i : {0, last}) {
                if (!HeldAtRest(ends, i, p.Count))
                    continue;
                EXPECT_EQ(engine->Angle(i), start[static_cast<std::size_t>(i)]) << Describe(scheme, ends) << " " << i;
                EXPECT_EQ(engine->AngularVelocity(i), 0) << Describe(scheme, ends) << " " << i;
            }
            EXPECT_NE(engine->Angle(p.Count / 2), start[static_cast<std::size_t>(p.Count / 2)]) << Describe(scheme, ends);
        }
    }
}

// The ring has no seam: the same state turned round the ring by some places
// steps to the same state turned, bit for bit, in every scheme, with
// friction where the scheme takes it.
TEST_P(EndsTest, ARingTurnedRoundStepsTheSame)
{
    for (const Scheme& scheme : EveryScheme) {
        ChainParams p = DefaultParams();
        p.Count = 9;
        p.Mu = scheme.Method == Integrator::Symplectic ? 0 : 0.3L;
        engine->SetScheme(Scheme{});
        engine->SetEnds(RingEnds);
        Build(p);
        engine->SetScheme(scheme);
        Disturb(*engine);
        const std::vector<long double> angles = Angles(*engine);
        const std::vector<long double> velocities = Velocities(*engine);
        for (int k = 0; k < 200; ++k)
            engine->Step();
        const std::vector<long double> endAngles = Angles(*engine);
        const std::vector<long double> endVelocities = Velocities(*engine);

        for (std::size_t shift : {1u, 4u, 8u}) {
            std::vector<long double> a(angles.size());
            std::vector<long double> v(angles.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                a[(i + shift) % a.size()] = angles[i];
                v[(i + shift) % a.size()] = velocities[i];
            }
            Build(p);
            engine->WriteRow(a, v);
            for (int k = 0; k < 200; ++k)
                engine->Step();
            const std::vector<long double> turnedAngles = Angles(*engine);
            const std::vector<long double> turnedVelocities = Velocities(*engine);
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(turnedAngles[(i + shift) % a.size()], endAngles[i])
                    << IntegratorName(scheme.Method) << " shift " << shift << " pendulum " << i;
                EXPECT_EQ(turnedVelocities[(i + shift) % a.size()], endVelocities[i])
                    << IntegratorName(scheme.Method) << " shift " << shift << " pendulum " << i;
            }
        }
    }
}

// The closing band counts in the spring energy as any band.
TEST_P(EndsTest, TheClosingBandCountsInTheSpringEnergy)
{
    ChainParams p = DefaultParams();
    p.Count = 3;
    const long double factor = p.Prestression / p.Spacing * p.ArmLength * p.ArmLength;
    const std::vector<long double> angles{0.25L, 0.75L, 1.5L};
    const std::vector<long double> velocities{0, 0, 0};
    for (const Ends& ends : {DefaultEnds, RingEnds, FixedFixed}) {
        engine->SetEnds(ends);
        Build(p);
        engine->WriteRow(angles, velocities);
        long double expected = (1 - std::cos(0.5L)) + (1 - std::cos(0.75L));
        if (ends.Ring)
            expected += 1 - std::cos(1.25L);
        EXPECT_NEAR(engine->SpringEnergy() / factor, expected, 1e-14L) << EndsName(ends);
    }
}

// A ring (and a fixed end) steps the same bits on one thread and on two,
// on a row long enough for every pass of a step to be split.
TEST_P(EndsTest, ResultsDoNotDependOnTheThreadCount)
{
    for (const Ends& ends : {RingEnds, FixedFixed}) {
        for (const Scheme& scheme : {Scheme{}, Scheme{Integrator::Symplectic, Drive::Exact}}) {
            ChainParams p = DefaultParams();
            p.Count = 20000;
            std::vector<std::vector<long double>> rows;
            for (int threads : {1, 2}) {
                SetModelThreads(threads);
                engine->SetScheme(Scheme{});
                engine->SetEnds(ends);
                Build(p);
                engine->SetScheme(scheme);
                Disturb(*engine);
                for (int k = 0; k < 3; ++k)
                    engine->Step();
                rows.push_back(Angles(*engine));
                std::vector<long double> v = Velocities(*engine);
                rows.back().insert(rows.back().end(), v.begin(), v.end());
            }
            EXPECT_TRUE(rows[0] == rows[1]) << Describe(scheme, ends);
        }
    }
}

// Choosing other ends and then the reference's again leaves nothing behind:
// the row steps as one that never had other ends.
TEST_P(EndsTest, TheReferenceEndsAgainStepAsNeverChanged)
{
    Build();
    for (int k = 0; k < 500; ++k)
        engine->Step();
    const std::vector<long double> reference = Angles(*engine);

    engine->SetEnds(RingEnds);
    Build();
    for (int k = 0; k < 100; ++k)
        engine->Step();
    engine->SetEnds(DefaultEnds);
    Build();
    for (int k = 0; k < 500; ++k)
        engine->Step();
    EXPECT_TRUE(Angles(*engine) == reference);
}

INSTANTIATE_TEST_SUITE_P(Engines, EndsTest, ::testing::Values(Precision::Extended, Precision::Double), EngineName);
