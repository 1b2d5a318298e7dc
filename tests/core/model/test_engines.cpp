// The behaviour both engines share, one table of cases run against each:
// what does not depend on the last bit of a result.

#include "tests/core/model/engine_fixture.h"

#include "model/fpfault.h"
#include "model/step.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

constexpr long double Infinity = std::numeric_limits<long double>::infinity();

// A front found earlier, which a scan finding nothing must keep.
constexpr std::int32_t Earlier = 13;

using EngineBehaviour = EngineTest;

} // namespace

TEST_P(EngineBehaviour, BuildsTheRowAtRestButForTheDrivenFirstPendulum)
{
    EXPECT_EQ(engine->Count(), 0);
    EXPECT_EQ(engine->Precision(), GetParam());
    Build();
    EXPECT_EQ(engine->Count(), 22);
    EXPECT_EQ(engine->Time(), 0);
    EXPECT_TRUE(engine->Driving());
    EXPECT_EQ(engine->Front(), 0);
    EXPECT_EQ(engine->Params().Count, 22);
    for (std::int32_t i = 0; i < 22; ++i) {
        EXPECT_EQ(engine->Angle(i), 0) << i;
        EXPECT_EQ(engine->AngularVelocity(i), i == 0 ? 1 : 0) << i;
    }
    EXPECT_THROW(engine->SetPendulum(-1, 0, 0), std::out_of_range);
}

TEST_P(EngineBehaviour, RefusesToStepWithoutARow)
{
    EXPECT_THROW(engine->Step(), std::logic_error);
}

// How each way of driving the first pendulum ends, or does not.
TEST_P(EngineBehaviour, DriveEndsAsItsModeSays)
{
    struct Case {
        const char* name;
        bool useMaxAngle;
        long double maxAngle;
        long double angularVelocity;
        int steps;             // at most
        bool ends;             // within steps
        long double endsAfter; // s, about
    };
    const Case cases[] = {
        {"FullTurn", false, 6.28L, 1, 70000, true, 6.53L},
        {"MaxAngle", true, 1.5L, 1, 70000, true, 1.54L},
        {"MaxAngleZero", true, 0, 1, 1, true, 0.0001L},
        {"MaxAngleNegative", true, -1, 1, 1, true, 0.0001L},
        {"FullTurnBackwards", false, 6.28L, -50, 20000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainParams p = DefaultParams();
        p.UseMaxAngle = c.useMaxAngle;
        p.MaxAngle = c.maxAngle;
        p.AngularVelocity = c.angularVelocity;
        Build(p);
        EXPECT_EQ(StepUntilReleased(c.steps), c.ends);
        if (!c.ends) {
            EXPECT_LT(engine->Angle(0), -TwoPi * 10);
            EXPECT_EQ(engine->AngularVelocity(0), c.angularVelocity);
            continue;
        }
        EXPECT_NEAR(static_cast<double>(engine->Time()), static_cast<double>(c.endsAfter), 0.01);
        if (!c.useMaxAngle) {
            EXPECT_EQ(engine->Angle(0), 0) << "a full turn ends at rest at 0";
        }
        if (c.useMaxAngle && c.maxAngle > 0) {
            EXPECT_GT(engine->Angle(0), c.maxAngle);
            EXPECT_LT(engine->Angle(0), c.maxAngle + 0.0002L);
            // The row was stopped, and has gained one step's increment since:
            // at most h times the largest acceleration, about 900 rad/s^2.
            for (std::int32_t i = 0; i < engine->Count(); ++i)
                EXPECT_LT(std::fabs(engine->AngularVelocity(i)), 0.1L) << i;
        }
        for (int i = 0; i < 100; ++i)
            engine->Step();
        EXPECT_FALSE(engine->Driving()) << "nothing but a reset drives the row again";
    }
}

// Only an angle strictly beyond the limit ends the drive: with a time step of
// 0 the angle stays where it is put, on the limit or the next value beyond.
TEST_P(EngineBehaviour, AngleOnTheLimitKeepsTheDrive)
{
    for (const bool useMaxAngle : {false, true}) {
        SCOPED_TRACE(useMaxAngle ? "max angle" : "full turn");
        ChainParams p = DefaultParams();
        p.Dt = 0;
        p.UseMaxAngle = useMaxAngle;
        p.MaxAngle = 2.0L;
        Build(p);
        // The limit as the engine holds an angle: for the double engine the
        // double nearest below the extended 2 pi, and then the one after.
        const long double limit = useMaxAngle ? 2.0L
                                  : GetParam() == Precision::Double
                                      ? static_cast<long double>(static_cast<double>(TwoPi))
                                      : TwoPi;
        const long double beyond = GetParam() == Precision::Double
                                       ? std::nextafter(static_cast<double>(limit), 10.0)
                                       : std::nextafter(limit, 10.0L);
        ASSERT_LE(limit, useMaxAngle ? 2.0L : TwoPi);
        engine->SetPendulum(0, limit, 1);
        engine->Step();
        EXPECT_TRUE(engine->Driving());
        engine->SetPendulum(0, beyond, 1);
        engine->Step();
        EXPECT_FALSE(engine->Driving());
    }
}

// Without friction the motion after the drive keeps its energy; with it the
// energy only falls, and falls faster for a larger coefficient.
TEST_P(EngineBehaviour, FrictionTakesEnergyAwayAndNothingElseDoes)
{
    long double lost[3] = {};
    const long double mus[3] = {0, 0.05L, 0.15L};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(static_cast<double>(mus[m]));
        ChainParams p = DefaultParams();
        p.Mu = mus[m];
        p.UseMaxAngle = true;
        p.MaxAngle = 2;
        Build(p);
        ASSERT_TRUE(StepUntilReleased());
        const long double start = TotalEnergy();
        long double last = start;
        for (int tick = 0; tick < 20; ++tick) {
            for (int i = 0; i < 300; ++i)
                engine->Step();
            const long double now = TotalEnergy();
            if (mus[m] > 0) {
                EXPECT_LT(now, last) << "tick " << tick;
            }
            last = now;
        }
        lost[m] = (start - last) / start;
    }
    EXPECT_LT(std::fabs(lost[0]), 1e-7L);
    EXPECT_GT(lost[1], 0.01L);
    EXPECT_GT(lost[2], 1.5L * lost[1]);
}

TEST_P(EngineBehaviour, EnergiesOfStatesKnownInClosedForm)
{
    const long double band = 2 * (3.7L / 0.047L) * 0.34L * 0.34L; // a band twisted by pi
    const long double lifted = 2 * 0.17L * 0.54L * 9.81L;          // a pendulum upside down
    struct Case {
        const char* name;
        std::vector<std::pair<int, long double>> angles; // others at 0
        long double kinetic, potential, spring;
    };
    const long double pi = std::acos(-1.0L);
    const Case cases[] = {
        {"AfterReset", {}, ((0.004875L * 0.5L) * 1) * 1, 0, 0},
        {"InteriorUpsideDown", {{6, pi}}, 0.004875L * 0.5L, lifted, 2 * band},
        {"FirstUpsideDown", {{0, pi}}, 0.004875L * 0.5L, lifted, band},
        {"LastUpsideDown", {{21, pi}}, 0.004875L * 0.5L, lifted, band},
        {"WholeTurns", {{0, 2 * TwoPi}, {1, 2 * TwoPi}, {2, TwoPi}, {3, TwoPi}}, 0.004875L * 0.5L, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        for (const auto& [i, angle] : c.angles)
            engine->SetPendulum(i, angle, engine->AngularVelocity(i));
        EXPECT_NEAR(engine->KineticEnergy(), c.kinetic, 1e-15L);
        EXPECT_NEAR(engine->PotentialEnergy(), c.potential, 1e-14L);
        EXPECT_NEAR(engine->SpringEnergy(), c.spring, 1e-13L);
    }
}

// The front in full-turn mode: the crest of highest index standing more than
// 10 mm above both neighbours; in max-angle mode the pendulum of highest index
// lifted more than 0.5 mm. The lift cases stand 0.05 mm either side of that
// threshold, so a threshold moved by 0.1 mm fails one of them.
TEST_P(EngineBehaviour, FindsTheFrontFurthestDownTheRow)
{
    const auto liftedBy = [](long double metres) { return std::acos(1 - metres / 0.34L); };
    struct Case {
        const char* name;
        bool useMaxAngle;
        std::vector<std::pair<int, long double>> angles; // others at 0
        std::int32_t expected;                           // Earlier when none qualifies
    };
    const Case cases[] = {
        // 0.34 (1 - cos 0.3) is about 15 mm, above the 10 mm margin; 0.2 gives 7 mm.
        {"CrestFifteenMillimetres", false, {{5, 0.3L}}, 5},
        {"CrestSevenMillimetres", false, {{5, 0.2L}}, Earlier},
        {"CrestElevenMillimetres", false, {{5, liftedBy(0.011L)}}, 5},
        {"CrestNineMillimetres", false, {{5, liftedBy(0.009L)}}, Earlier},
        {"TwoCrests", false, {{3, 0.5L}, {8, 0.5L}}, 8},
        {"FirstPendulumAlone", false, {{0, 3.0L}}, Earlier},
        {"LastPendulumAlone", false, {{21, 3.0L}}, Earlier},
        {"FlatTopOfTwo", false, {{4, 3.0L}, {5, 3.0L}}, Earlier},
        {"UpsideDown", false, {{11, 3.14159L}}, 11},
        {"NegativeAngle", false, {{9, -0.3L}}, 9},
        {"OneTurnOnIsStillAtRest", false, {{9, TwoPi}}, Earlier},
        {"LiftedJustAboveTheThreshold", true, {{4, liftedBy(0.00055L)}}, 4},
        {"LiftedJustBelowTheThreshold", true, {{4, liftedBy(0.00045L)}}, Earlier},
        {"LiftedBackwards", true, {{4, -liftedBy(0.00055L)}}, 4},
        {"Pulse", true, {{0, 0.1L}, {1, 0.1L}, {2, 0.1L}, {3, 0.1L}, {4, 0.1L}, {5, 0.1L}, {6, 0.1L}, {7, 0.1L}}, 7},
        {"LastLifted", true, {{21, 0.2L}}, 21},
        {"FirstLifted", true, {{0, 0.2L}}, 0},
        {"FullTurnIsNotLifted", true, {{9, TwoPi}}, Earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainParams p = DefaultParams();
        p.UseMaxAngle = c.useMaxAngle;
        Build(p);
        engine->SetPendulum(0, 0, 0);
        EXPECT_EQ(engine->FindFront(), 0) << "a row at rest has no front";
        engine->SetPendulum(Earlier, 0.5L, 0);
        engine->SetPendulum(Earlier + 1, 0.5L, 0);
        ASSERT_EQ(engine->FindFront(), c.useMaxAngle ? Earlier + 1 : 0);
        Build(p);
        engine->SetPendulum(0, 0, 0);
        // Remember Earlier as the front: a lone crest there, then taken away.
        engine->SetPendulum(Earlier, c.useMaxAngle ? 0.2L : 3.0L, 0);
        ASSERT_EQ(engine->FindFront(), Earlier);
        engine->SetPendulum(Earlier, 0, 0);
        for (const auto& [i, angle] : c.angles)
            engine->SetPendulum(i, angle, 0);
        EXPECT_EQ(engine->FindFront(), c.expected);
        EXPECT_EQ(engine->Front(), c.expected);
    }
}

// Every fault the extended engine reports, each engine reports with the same
// message, and a call that faults changes nothing: the row, its time, drive
// and front stay as they were, and a reset recovers. The sizes that overflow
// are chosen from each engine's range.
TEST_P(EngineBehaviour, ReportsEveryFaultAndChangesNothing)
{
    enum class Call { Step, Front, Kinetic, Potential, Spring };
    struct Case {
        const char* name;
        bool useMaxAngle;
        std::function<void(Precision, ChainParams&)> params; // before Init
        std::function<void(Engine&, Precision)> state;      // after Init and release
        Call call;
        const char* message;
    };
    const auto same = [](Precision, ChainParams&) {};
    const auto none = [](Engine&, Precision) {};
    const Case cases[] = {
        {"ZeroInertia", false, [](Precision, ChainParams& p) { p.Inertia = 0; }, none, Call::Step,
         "Floating point division by zero"},
        // (a h) h of the first stage is beyond the range.
        {"HugeTimeStep", false, [](Precision t, ChainParams& p) { p.Dt = Power(t, 0.51); }, none, Call::Step,
         "Floating point overflow"},
        // Accelerations near 0.3 of the largest value fit, and with a tiny
        // time step so do all stages; only the sum a1 + 2 a2 + 2 a3 + a4 of
        // the new angular velocity overflows.
        {"OverflowInTheLastUpdate", false,
         [](Precision t, ChainParams& p) {
             p.Inertia = 20 / (0.3L * Largest(t));
             p.Dt = 1 / Power(t, 0.9);
         },
         [](Engine& e, Precision) { e.SetPendulum(5, std::acos(0.0L), 0); }, Call::Step,
         "Floating point overflow"},
        {"OverflowOfTheAngle", false, same,
         [](Engine& e, Precision t) { e.SetPendulum(15, Largest(t), Largest(t)); }, Call::Step,
         "Floating point overflow"},
        {"InfiniteAngle", false, same, [](Engine& e, Precision) { e.SetPendulum(9, Infinity, 0); },
         Call::Step, "Invalid floating point operation"},
        {"HugeFriction", false, [](Precision t, ChainParams& p) { p.Mu = Largest(t); }, none, Call::Step,
         "Floating point overflow"},
        {"InfiniteAngleInTheCrestSearch", false, same,
         [](Engine& e, Precision) { e.SetPendulum(20, Infinity, 0); }, Call::Front,
         "Invalid floating point operation"},
        {"InfiniteAngleInTheLiftSearch", true, same,
         [](Engine& e, Precision) { e.SetPendulum(20, Infinity, 0); }, Call::Front,
         "Invalid floating point operation"},
        {"KineticOverflow", false, same,
         [](Engine& e, Precision t) { e.SetPendulum(3, 0, Largest(t)); }, Call::Kinetic,
         "Floating point overflow"},
        {"InfiniteAngleInThePotential", false, same,
         [](Engine& e, Precision) { e.SetPendulum(2, Infinity, 0); }, Call::Potential,
         "Invalid floating point operation"},
        {"InfiniteAngleInTheBands", false, same,
         [](Engine& e, Precision) { e.SetPendulum(2, Infinity, 0); }, Call::Spring,
         "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ChainParams p = DefaultParams();
        p.UseMaxAngle = true;
        p.MaxAngle = 0.05L;
        Build(p);
        ASSERT_TRUE(StepUntilReleased());
        engine->FindFront();
        p.UseMaxAngle = c.useMaxAngle;
        p.Mu = 0;
        c.params(GetParam(), p);
        Build(p);
        c.state(*engine, GetParam());
        const RowState before(*engine);
        try {
            switch (c.call) {
            case Call::Step: engine->Step(); break;
            case Call::Front: engine->FindFront(); break;
            case Call::Kinetic: engine->KineticEnergy(); break;
            case Call::Potential: engine->PotentialEnergy(); break;
            case Call::Spring: engine->SpringEnergy(); break;
            }
            ADD_FAILURE() << "no fault";
        } catch (const FloatingPointError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(RowState(*engine) == before);

        Build(DefaultParams());
        for (int i = 0; i < 100; ++i)
            engine->Step();
        for (std::int32_t i = 0; i < engine->Count(); ++i)
            EXPECT_TRUE(std::isfinite(engine->Angle(i)) && std::isfinite(engine->AngularVelocity(i))) << i;
    }
}

// A refused row leaves the one before as it was.
TEST_P(EngineBehaviour, RefusesBadRowsAndChangesNothing)
{
    const bool isDouble = GetParam() == Precision::Double;
    struct Case {
        const char* name;
        std::int32_t count;
        long double spacing;
        long double prestression;
        long double armLength;
        std::string message; // the beginning of it
    };
    const Case cases[] = {
        {"CountOne", 1, 0.047L, 3.7L, 0.34L, "The number of pendulums must be at least 2, not 1"},
        {"CountNegative", -5, 0.047L, 3.7L, 0.34L, "The number of pendulums must be at least 2, not -5"},
        {"CountBeyondMemory", 2147483647, 0.047L, 3.7L, 0.34L,
         isDouble ? "A chain of 2147483647 pendulums needs 68719 MB of memory in double precision, a seventh of "
                    "what extended precision needs; only half of the "
                  : "A chain of 2147483647 pendulums needs 481036 MB of memory; only half of the "},
        {"ZeroSpacing", 22, 0, 3.7L, 0.34L, "Floating point division by zero"},
        {"ZeroSpacingAndPrestression", 22, 0, 0, 0.34L, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainParams first = DefaultParams();
        first.Count = 30;
        Build(first);
        for (int i = 0; i < 500; ++i)
            engine->Step();
        const RowState before(*engine);
        ChainParams bad = DefaultParams();
        bad.Count = c.count;
        bad.Spacing = c.spacing;
        bad.Prestression = c.prestression;
        bad.ArmLength = c.armLength;
        try {
            engine->Init(bad);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_TRUE(RowState(*engine) == before);
        EXPECT_EQ(engine->Params().Count, 30);
    }
}

// The memory limit is half of what is free, and the message gives both.
TEST_P(EngineBehaviour, MemoryRefusalStatesTheRealLimit)
{
    ChainParams p = DefaultParams();
    p.Count = 2147483647;
    try {
        engine->Init(p);
        FAIL() << "accepted";
    } catch (const std::length_error& e) {
        unsigned long needed = 0, free = 0, limit = 0;
        const std::string text = e.what();
        const std::size_t at = text.find("needs ");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(text.c_str() + at, "needs %lu MB", &needed), 1) << text;
        const std::size_t half = text.find("half of the ");
        ASSERT_NE(half, std::string::npos) << text;
        ASSERT_EQ(std::sscanf(text.c_str() + half, "half of the %lu MB free may be taken, so only %lu MB is available",
                              &free, &limit),
                  2)
            << text;
        EXPECT_NEAR(static_cast<double>(limit), free / 2.0, 1.0) << text;
        EXPECT_GT(needed, limit);
    }
}

// The double engine refuses what double cannot hold, where the extended
// engine builds the row.
TEST_P(EngineBehaviour, ParametersBeyondDoubleAreRefusedByTheDoubleEngineOnly)
{
    struct Case {
        const char* name;
        void (*set)(ChainParams&);
        const char* message;
    };
    const Case cases[] = {
        {"HugeArm", [](ChainParams& p) { p.ArmLength = 1e400L; },
         "The arm length 1e+400 m is too large for double precision"},
        {"TinyTimeStep", [](ChainParams& p) { p.Dt = -1e-400L; },
         "The time step -1e-400 s is too small for double precision"},
        {"HugeInertia", [](ChainParams& p) { p.Inertia = 2e308L; },
         "The moment of inertia 2e+308 kg m^2 is too large for double precision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainParams p = DefaultParams();
        c.set(p);
        if (GetParam() == Precision::Extended) {
            EXPECT_NO_THROW(engine->Init(p));
            continue;
        }
        try {
            engine->Init(p);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(engine->Count(), 0);
    }
}

// The whole row read at once is the row read pendulum by pendulum; spans of
// another length are refused before anything is copied.
TEST_P(EngineBehaviour, ReadsTheWholeRowAtOnce)
{
    Build();
    for (int i = 0; i < 400; ++i)
        engine->Step();
    const auto n = static_cast<std::size_t>(engine->Count());
    std::vector<long double> angles(n, -1), velocities(n, -1);
    engine->ReadRow(angles, velocities);
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        EXPECT_EQ(angles[i], engine->Angle(index)) << i;
        EXPECT_EQ(velocities[i], engine->AngularVelocity(index)) << i;
    }
    std::vector<long double> shortAngles(n - 1, -1), more(n + 1, -1);
    EXPECT_THROW(engine->ReadRow(shortAngles, velocities), std::length_error);
    EXPECT_THROW(engine->ReadRow(angles, more), std::length_error);
    EXPECT_EQ(shortAngles, std::vector<long double>(n - 1, -1));
}

// The whole row put at once reads back pendulum by pendulum; spans of another
// length, and in the double engine a value beyond its range anywhere in the
// row, are refused with nothing changed.
TEST_P(EngineBehaviour, WritesTheWholeRowAtOnceOrNotAtAll)
{
    Build();
    const auto n = static_cast<std::size_t>(engine->Count());
    std::vector<long double> angles(n), velocities(n);
    for (std::size_t i = 0; i < n; ++i) {
        angles[i] = 0.25L * static_cast<long double>(i);
        velocities[i] = -0.5L * static_cast<long double>(i);
    }
    engine->WriteRow(angles, velocities);
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        EXPECT_EQ(engine->Angle(index), angles[i]) << i;
        EXPECT_EQ(engine->AngularVelocity(index), velocities[i]) << i;
    }
    const RowState written(*engine);
    std::vector<long double> more(n + 1, 1);
    EXPECT_THROW(engine->WriteRow(more, velocities), std::length_error);
    if (GetParam() == Precision::Double) {
        std::vector<long double> beyond = angles;
        beyond.front() = 1;
        beyond.back() = 1e4000L;
        EXPECT_THROW(engine->WriteRow(beyond, velocities), std::invalid_argument);
    }
    EXPECT_TRUE(RowState(*engine) == written);
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineBehaviour, ::testing::Values(Precision::Extended, Precision::Double),
                         EngineName);
