// The integrators and drives beside the reference: their names, what they
// refuse, their order measured on a moving kink, their energy, the exact
// drive's end, and the properties every step keeps (faults change nothing,
// results do not depend on the thread count).

#include "tests/core/model/engine_fixture.h"

#include "model/fpfault.h"
#include "model/scheme.h"
#include "model/step.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

constexpr Scheme Rkn4Exact{Integrator::Rkn4, Drive::Exact};
constexpr Scheme SymplecticExact{Integrator::Symplectic, Drive::Exact};

// The wave speed c0 and kink width d of params.
struct KinkScale {
    long double c0;
    long double d;
};
KinkScale ScaleOf(const ChainParams& p)
{
    const long double coupling = p.Prestression / p.Spacing * p.ArmLength * p.ArmLength;
    const long double c0 = p.Spacing * std::sqrt(coupling / p.Inertia);
    return {c0, c0 / std::sqrt(p.Mass * 9.81L * p.CMPos / p.Inertia)};
}

// The continuum's kink centred at x0 (m) moving at speed (m/s), put on the
// row: phi = 4 atan(exp(-u)), u = gamma (x - x0) / d, turning at
// 2 gamma v / (d cosh u).
void PlaceKink(Engine& e, long double x0, long double speed)
{
    const ChainParams& p = e.Params();
    const KinkScale s = ScaleOf(p);
    const long double gamma = 1 / std::sqrt(1 - speed * speed / (s.c0 * s.c0));
    for (std::int32_t i = 0; i < p.Count; ++i) {
        // Far ahead the kink is 0 to the last bit of double; there its
        // tail would be below what double holds.
        const long double u = gamma * (i * p.Spacing - x0) / s.d;
        if (u < 600)
            e.SetPendulum(i, 4 * std::atan(std::exp(-u)), 2 * gamma * speed / (s.d * std::cosh(u)));
    }
}

// The default pendulums, count of them, frictionless, the first held still by
// an exact drive at 0 rad/s once a kink is placed on them.
ChainParams KinkRow(std::int32_t count, long double dt)
{
    ChainParams p = DefaultParams();
    p.Count = count;
    p.Dt = dt;
    p.Mu = 0;
    p.AngularVelocity = 0;
    return p;
}

long double Total(const Engine& e)
{
    return e.KineticEnergy() + e.PotentialEnergy() + e.SpringEnergy();
}

using SchemeTest = FreshModel;

} // namespace

TEST(SchemeNames, EveryNameReadsBackAndOthersAreRefused)
{
    for (Integrator i : {Integrator::Classic, Integrator::Rkn4, Integrator::Symplectic})
        EXPECT_EQ(ParseIntegrator(IntegratorName(i)), i) << IntegratorName(i);
    for (Drive d : {Drive::Held, Drive::Exact})
        EXPECT_EQ(ParseDrive(DriveName(d)), d) << DriveName(d);
    for (const char* bad : {"", "RKN4", "rk4", "classic ", "symplectic4"})
        try {
            ParseIntegrator(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos) << e.what();
        }
    EXPECT_THROW(ParseDrive("Exact"), std::invalid_argument);
    EXPECT_EQ(Scheme{}, (Scheme{Integrator::Classic, Drive::Held}));
}

// The symplectic integrator steps the frictionless row with the exact drive
// only; a refusal, at SetScheme or at Init, changes nothing.
TEST_F(SchemeTest, SymplecticRefusesTheHeldDriveAndFriction)
{
    for (Precision precision : {Precision::Extended, Precision::Double}) {
        SCOPED_TRACE(PrecisionName(precision));
        const std::unique_ptr<Engine> e = MakeEngine(precision);
        ChainParams rubbing = DefaultParams();
        rubbing.Mu = 0.1L;
        e->Init(rubbing);
        e->Step();
        const RowState before(*e);

        EXPECT_THROW(e->SetScheme({Integrator::Symplectic, Drive::Held}), std::invalid_argument);
        try {
            e->SetScheme(SymplecticExact);
            ADD_FAILURE() << "friction taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("friction coefficient of 0.1"), std::string::npos) << error.what();
        }
        EXPECT_EQ(e->CurrentScheme(), Scheme{});
        EXPECT_TRUE(RowState(*e) == before);

        // Rubbing with no inner radius is no friction.
        ChainParams smooth = rubbing;
        smooth.InnerRadius = 0;
        e->Init(smooth);
        e->SetScheme(SymplecticExact);
        e->Step();
        const RowState chosen(*e);
        EXPECT_THROW(e->Init(rubbing), std::invalid_argument);
        EXPECT_TRUE(RowState(*e) == chosen);
        EXPECT_EQ(e->Params().InnerRadius, 0);

        // The Runge-Kutta-Nystrom schemes take friction with either drive,
        // and it slows the row.
        for (Scheme s : {Rkn4Exact, Scheme{Integrator::Rkn4, Drive::Held}, Scheme{Integrator::Classic, Drive::Exact}}) {
            SCOPED_TRACE(std::string(IntegratorName(s.Method)) + " " + DriveName(s.DriveMode));
            long double speeds[2];
            for (int k = 0; k < 2; ++k) {
                e->SetScheme(s);
                e->Init(k == 0 ? rubbing : smooth);
                for (int i = 0; i < 200; ++i)
                    e->Step();
                speeds[k] = e->AngularVelocity(1);
            }
            EXPECT_GT(speeds[0], 0);
            EXPECT_LT(speeds[0], speeds[1]);
        }
    }
}

// A kink placed at 2 m moving at 0.5 c0, the first pendulum held still;
// the largest angle error over the row at 0.6 s against a run at a step of
// 1.5625e-5 s, for steps of 1e-3, 5e-4 and 2.5e-4 s. Halving the step cuts
// the error by 2^order. The extended engine, many times slower, is measured
// on a shorter row over a shorter time, against a coarser reference.
TEST_F(SchemeTest, OrderOnAMovingKink)
{
    struct Case {
        Precision precision;
        Integrator method;
        std::int32_t count;
        long double position; // m
        long double duration; // s
        long double referenceDt; // s
        double ratio;         // expected ratio of successive errors
        double tolerance;
    };
    const Case cases[] = {
        {Precision::Double, Integrator::Classic, 200, 2, 0.6L, 1.5625e-5L, 8, 1.5},
        {Precision::Double, Integrator::Rkn4, 200, 2, 0.6L, 1.5625e-5L, 16, 3},
        {Precision::Double, Integrator::Symplectic, 200, 2, 0.6L, 1.5625e-5L, 16, 3},
        {Precision::Extended, Integrator::Classic, 60, 1, 0.3L, 3.125e-5L, 8, 1.5},
        {Precision::Extended, Integrator::Rkn4, 60, 1, 0.3L, 3.125e-5L, 16, 3},
        {Precision::Extended, Integrator::Symplectic, 60, 1, 0.3L, 3.125e-5L, 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PrecisionName(c.precision)) + " " + IntegratorName(c.method));
        const auto run = [&](long double dt) {
            const std::unique_ptr<Engine> e = MakeEngine(c.precision);
            e->SetScheme({c.method, Drive::Exact});
            e->Init(KinkRow(c.count, dt));
            PlaceKink(*e, c.position, ScaleOf(e->Params()).c0 / 2);
            const long steps = std::lround(c.duration / dt);
            for (long i = 0; i < steps; ++i)
                e->Step();
            std::vector<long double> angles;
            for (std::int32_t i = 0; i < e->Count(); ++i)
                angles.push_back(e->Angle(i));
            return angles;
        };
        const std::vector<long double> reference = run(c.referenceDt);
        std::vector<long double> errors;
        for (long double dt : {1e-3L, 5e-4L, 2.5e-4L}) {
            const std::vector<long double> angles = run(dt);
            long double largest = 0;
            for (std::size_t i = 0; i < angles.size(); ++i)
                largest = std::max(largest, std::fabs(angles[i] - reference[i]));
            errors.push_back(largest);
        }
        for (std::size_t k = 0; k + 1 < errors.size(); ++k)
            EXPECT_NEAR(static_cast<double>(errors[k] / errors[k + 1]), c.ratio, c.tolerance)
                << errors[k] << " then " << errors[k + 1];
    }
}

// A kink placed at 0.75 c0 on 200 pendulums, one second at the default step:
// the textbook scheme keeps the energy at least a hundred times better than
// the reference scheme.
TEST_F(SchemeTest, FourthOrderKeepsAFastKinksEnergy)
{
    for (Precision precision : {Precision::Double, Precision::Extended}) {
        SCOPED_TRACE(PrecisionName(precision));
        const auto drift = [&](Integrator method) {
            const std::unique_ptr<Engine> e = MakeEngine(precision);
            e->SetScheme({method, Drive::Exact});
            e->Init(KinkRow(200, 1e-4L));
            PlaceKink(*e, 2, 0.75L * ScaleOf(e->Params()).c0);
            const long double start = Total(*e);
            for (int i = 0; i < 10000; ++i)
                e->Step();
            return std::fabs(Total(*e) - start);
        };
        const long double classic = drift(Integrator::Classic);
        const long double rkn4 = drift(Integrator::Rkn4);
        EXPECT_GT(classic, 1e-6L);
        EXPECT_LT(rkn4 * 100, classic) << rkn4 << " against " << classic;
    }
}

// The frictionless default chain driven exactly, then free for 1000 s at a
// coarse step (band top x dt = 0.14): the symplectic scheme's energy error is
// bounded. It still rises over the first few hundred seconds, while the kink
// sheds its energy into small waves and the row's state changes, and then
// levels off: its largest over the second 500 s is barely above its largest
// over the first. The textbook scheme's error keeps growing.
TEST_F(SchemeTest, SymplecticEnergyHasNoSecularDrift)
{
    const auto errors = [](Integrator method) {
        const std::unique_ptr<Engine> e = MakeEngine(Precision::Double);
        e->SetScheme({method, Drive::Exact});
        ChainParams p = DefaultParams();
        p.Dt = 1.6e-3L;
        e->Init(p);
        while (e->Driving())
            e->Step();
        const long double start = Total(*e);
        const long double released = e->Time();
        long double first = 0;
        long double second = 0;
        while (e->Time() < released + 1000) {
            e->Step();
            const long double error = std::fabs(Total(*e) - start) / start;
            long double& half = e->Time() < released + 500 ? first : second;
            half = std::max(half, error);
        }
        return std::pair{first, second};
    };
    const auto [first, second] = errors(Integrator::Symplectic);
    EXPECT_LE(second, 1.6L * first) << first << " in the first 500 s, " << second << " in the second";
    EXPECT_LT(second, 1e-9L);
    const auto [rknFirst, rknSecond] = errors(Integrator::Rkn4);
    EXPECT_GT(rknSecond, 2.5L * rknFirst) << rknFirst << " in the first 500 s, " << rknSecond << " in the second";
}

// The exact drive turns the first pendulum at omega from its start angle at
// every stage, and ends in the step in which omega t passes 2 pi, releasing it
// at rest at its start angle: within one step of 2 pi / omega, whatever the
// step. The held drive lags, and ends as it always has.
TEST_F(SchemeTest, DriveEndsWhereItsKindSays)
{
    struct Case {
        Precision precision;
        Scheme scheme;
        long double omega; // rad/s
        long double dt;    // s
        long double from;  // s: the drive ends in [from, to]
        long double to;
    };
    const auto exactly = [](long double omega) { return 2 * std::numbers::pi_v<long double> / omega; };
    std::vector<Case> cases;
    for (long double omega : {1.0L, 2.0L, 5.0L})
        for (long double dt : {1e-4L, 4e-4L})
            for (Scheme scheme : {Rkn4Exact, SymplecticExact, Scheme{Integrator::Classic, Drive::Exact}}) {
                const long double end = exactly(omega);
                cases.push_back({Precision::Double, scheme, omega, dt, end, end + dt});
            }
    cases.push_back({Precision::Extended, Rkn4Exact, 1, 1e-4L, exactly(1), exactly(1) + 1e-4L});
    cases.push_back({Precision::Extended, SymplecticExact, 5, 4e-4L, exactly(5), exactly(5) + 4e-4L});
    cases.push_back({Precision::Extended, Scheme{}, 1, 1e-4L, 6.5305L, 6.5315L});
    cases.push_back({Precision::Double, Scheme{Integrator::Rkn4, Drive::Held}, 1, 1e-4L, 6.5305L, 6.5315L});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PrecisionName(c.precision)) + " " + IntegratorName(c.scheme.Method) + " " +
                     DriveName(c.scheme.DriveMode) + " omega " + std::to_string(static_cast<double>(c.omega)) +
                     " dt " + std::to_string(static_cast<double>(c.dt)));
        SetUp();
        const std::unique_ptr<Engine> e = MakeEngine(c.precision);
        e->SetScheme(c.scheme);
        ChainParams p = DefaultParams();
        p.AngularVelocity = c.omega;
        p.Dt = c.dt;
        e->Init(p);
        long double driven = 0; // the largest lag of the first pendulum behind omega t
        while (e->Driving() && e->Time() < 10) {
            e->Step();
            if (e->Driving())
                driven = std::max(driven, std::fabs(e->Angle(0) - c.omega * e->Time()));
        }
        ASSERT_FALSE(e->Driving());
        EXPECT_GE(e->Time(), c.from);
        EXPECT_LE(e->Time(), c.to);
        if (c.scheme.DriveMode == Drive::Exact) {
            EXPECT_LT(driven, 1e-12L);
            EXPECT_EQ(e->Angle(0), 0);
            EXPECT_EQ(e->AngularVelocity(0), 0);
        }
    }
}

// At 0 rad/s the exact drive is a fixed end for as long as it lasts; again
// from a turned pendulum it ends after one more turn; in max-angle mode it
// stops the whole row with the first pendulum at the maximum.
TEST_F(SchemeTest, ExactDriveHoldsStartsAgainAndStops)
{
    for (Precision precision : {Precision::Extended, Precision::Double}) {
        SCOPED_TRACE(PrecisionName(precision));
        const std::unique_ptr<Engine> e = MakeEngine(precision);
        e->SetScheme(Rkn4Exact);
        ChainParams p = DefaultParams();
        p.AngularVelocity = 0;
        e->Init(p);
        e->SetPendulum(0, 0.5L, 0);
        for (int i = 0; i < 2000; ++i)
            e->Step();
        EXPECT_TRUE(e->Driving());
        EXPECT_EQ(e->Angle(0), 0.5L);
        EXPECT_EQ(e->AngularVelocity(0), 0);
        EXPECT_GT(std::fabs(e->Angle(1)), 1e-3L);

        p.AngularVelocity = 5;
        e->Init(p);
        while (e->Driving())
            e->Step();
        for (int i = 0; i < 1000; ++i)
            e->Step();
        // Started again half a radian up, where a limit of 2 pi on the angle
        // itself would end the drive half a radian early.
        const long double turned = 0.5L;
        e->SetPendulum(0, turned + 2 * TwoPi, 0);
        const long double again = e->Time();
        e->DriveAgain();
        while (e->Driving())
            e->Step();
        const long double oneTurn = 2 * std::numbers::pi_v<long double> / 5;
        EXPECT_GE(e->Time() - again, oneTurn - p.Dt / 2);
        EXPECT_LE(e->Time() - again, oneTurn + 1.5L * p.Dt);
        EXPECT_NEAR(static_cast<double>(e->Angle(0)), static_cast<double>(turned), 1e-15);

        p.UseMaxAngle = true;
        p.MaxAngle = 1;
        e->Init(p);
        while (e->Driving())
            e->Step();
        EXPECT_NEAR(static_cast<double>(e->Time()), 0.2, 1.5e-4);
        EXPECT_EQ(e->Angle(0), static_cast<long double>(precision == Precision::Double ? 1.0 : 1.0L));
        for (std::int32_t i = 0; i < e->Count(); ++i)
            EXPECT_EQ(e->AngularVelocity(i), 0) << i;
    }
}

// Every scheme gives the same bits on any number of threads, in both engines,
// on a row long enough to be split.
TEST_F(SchemeTest, ResultsDoNotDependOnTheThreadCount)
{
    for (Precision precision : {Precision::Extended, Precision::Double})
        for (Scheme scheme : {Rkn4Exact, Scheme{Integrator::Rkn4, Drive::Held}, SymplecticExact}) {
            SCOPED_TRACE(std::string(PrecisionName(precision)) + " " + IntegratorName(scheme.Method));
            std::vector<RowState> states;
            for (int threads : {1, 2, 3}) {
                SetModelThreads(threads);
                const std::unique_ptr<Engine> e = MakeEngine(precision);
                e->SetScheme(scheme);
                e->Init(KinkRow(precision == Precision::Double ? 40000 : 9000, 1e-4L));
                PlaceKink(*e, 1, 1);
                for (int i = 0; i < 3; ++i)
                    e->Step();
                states.emplace_back(*e);
            }
            SetModelThreads(0);
            EXPECT_TRUE(states[0] == states[1]);
            EXPECT_TRUE(states[0] == states[2]);
        }
}

// A fault in a step of any scheme is reported as in the reference step and
// leaves the row as it was; the steps after it go on as if it never happened.
TEST_F(SchemeTest, FaultsChangeNothing)
{
    for (Precision precision : {Precision::Extended, Precision::Double})
        for (Scheme scheme : {Rkn4Exact, Scheme{Integrator::Classic, Drive::Exact}, SymplecticExact}) {
            SCOPED_TRACE(std::string(PrecisionName(precision)) + " " + IntegratorName(scheme.Method));
            const std::unique_ptr<Engine> e = MakeEngine(precision);
            e->SetScheme(scheme);
            e->Init(DefaultParams());
            for (int i = 0; i < 20; ++i)
                e->Step();
            const long double angle = e->Angle(9);
            const long double velocity = e->AngularVelocity(9);
            e->SetPendulum(9, std::numeric_limits<long double>::infinity(), 0);
            const RowState before(*e);
            try {
                e->Step();
                ADD_FAILURE() << "no fault";
            } catch (const FloatingPointError& error) {
                EXPECT_STREQ(error.what(), "Invalid floating point operation");
            }
            EXPECT_TRUE(RowState(*e) == before);

            e->SetPendulum(9, angle, velocity);
            if (precision == Precision::Double) {
                const std::unique_ptr<Engine> twin = MakeEngine(precision);
                twin->SetScheme(scheme);
                twin->Init(DefaultParams());
                for (int i = 0; i < 20; ++i)
                    twin->Step();
                for (int i = 0; i < 10; ++i) {
                    e->Step();
                    twin->Step();
                }
                EXPECT_TRUE(RowState(*e) == RowState(*twin));
            }
        }
}

// The symplectic scheme keeps its last accelerations for the next step's
// first kick: a change to the row between steps must not reach a step through
// them. Stepping with the kept accelerations and stepping with each step's
// own first evaluation (SetScheme forgets them) give the same bits.
TEST_F(SchemeTest, KeptAccelerationsFollowTheRow)
{
    for (Precision precision : {Precision::Extended, Precision::Double}) {
        SCOPED_TRACE(PrecisionName(precision));
        std::vector<RowState> states;
        for (bool forget : {false, true}) {
            SetUp();
            const std::unique_ptr<Engine> e = MakeEngine(precision);
            e->SetScheme(SymplecticExact);
            e->Init(DefaultParams());
            for (int i = 0; i < 40; ++i) {
                if (forget)
                    e->SetScheme(SymplecticExact);
                if (i == 20)
                    e->SetPendulum(7, 0.3L, e->AngularVelocity(7));
                e->Step();
            }
            states.emplace_back(*e);
        }
        EXPECT_TRUE(states[0] == states[1]);
    }
}
