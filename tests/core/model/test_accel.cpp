#include "tests/core/model/chain_fixture.h"

#include "model/accel.h"
#include "model/fpfault.h"

#include <cmath>
#include <vector>

using namespace soliton;

namespace {

// The default chain, with angles and velocities of its own to evaluate.
class AccelTest : public FreshModel {
protected:
    void SetUp() override
    {
        FreshModel::SetUp();
        InitChain(DefaultParams());
        P.assign(Sol.N, 0.0L);
        V.assign(Sol.N, 0.0L);
        A.assign(Sol.N, 99.0L);
    }

    long double Gravity() const { return Sol.Mass * Sol.G * Sol.CMPos; }
    long double Band() const { return Sol.SpringK * Sol.ArmLength * Sol.ArmLength; }
    void Evaluate() { Accel(P, V, A); }

    std::vector<long double> P, V, A;
};

// Expected values come from the physics, not the evaluation order, so they
// agree with the result to rounding only.
constexpr long double Tolerance = 1e-15L;

} // namespace

TEST_F(AccelTest, RowAtRestHasNoAcceleration)
{
    Sol.Mu = 0.3L;
    Evaluate();
    for (long double a : A)
        EXPECT_EQ(a, 0);
}

TEST_F(AccelTest, DisplacedInteriorPendulumPullsItsNeighbours)
{
    const int k = 7;
    const long double x = 0.4L;
    P[k] = x;
    Evaluate();
    EXPECT_NEAR(A[k], (-Gravity() - 2 * Band()) * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
    EXPECT_NEAR(A[k - 1], Band() * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
    EXPECT_NEAR(A[k + 1], Band() * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
    for (int i = 0; i < Sol.N; ++i)
        if (std::abs(i - k) > 1) {
            EXPECT_EQ(A[i], 0) << i;
        }
}

TEST_F(AccelTest, DisplacedFirstPendulumHasOnlyOneBand)
{
    const long double x = -1.1L;
    P[0] = x;
    Evaluate();
    EXPECT_NEAR(A[0], (-Gravity() - Band()) * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
    EXPECT_NEAR(A[1], Band() * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
    EXPECT_EQ(A[2], 0);
}

TEST_F(AccelTest, DisplacedLastPendulumHasOnlyOneBand)
{
    const int last = Sol.N - 1;
    const long double x = 2.5L;
    P[last] = x;
    Evaluate();
    EXPECT_NEAR(A[last], (-Gravity() - Band()) * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
    EXPECT_NEAR(A[last - 1], Band() * std::sin(x) / Sol.Inertia, Tolerance * 1e3L);
}

// Dry friction has a fixed size, Mass G Mu InnerRadius / Inertia on a row at
// rest, and opposes the velocity whatever its magnitude.
TEST_F(AccelTest, FrictionOpposesTheVelocityWithFixedSize)
{
    Sol.Mu = 0.2L;
    const long double size = Sol.Mass * Sol.G * Sol.Mu * Sol.InnerRadius / Sol.Inertia;
    const long double velocities[] = {1e-30L, 0.5L, 3.0L, 1e20L};
    for (long double v : velocities) {
        for (int i = 0; i < Sol.N; ++i)
            V[i] = i % 2 == 0 ? v : -v;
        Evaluate();
        for (int i = 0; i < Sol.N; ++i)
            EXPECT_NEAR(A[i], i % 2 == 0 ? -size : size, Tolerance) << "v=" << v << " i=" << i;
    }
}

TEST_F(AccelTest, PendulumsAtRestOrWithNegativeZeroGetNoFriction)
{
    Sol.Mu = 0.2L;
    V[3] = -0.0L;
    V[4] = 1;
    Evaluate();
    EXPECT_EQ(A[3], 0);
    EXPECT_LT(A[4], 0);
}

// The axle load is weight + b SpringK ArmLength with the band sine b taken
// with a plus sign at both ends, so a band sine of the same sign makes both
// end pendulums heavier on their axles.
TEST_F(AccelTest, EndPendulumsCarryTheBandInTheirAxleLoad)
{
    Sol.Mu = 0.25L;
    const int last = Sol.N - 1;
    const long double d = 0.3L;
    // b = sin(P[0] - P[1]) > 0 at the first, sin(P[N-2] - P[N-1]) > 0 at the last.
    P[0] = d;
    P[last] = -d;
    V[0] = 1;
    V[last] = 1;
    Evaluate();
    std::vector<long double> frictionless(Sol.N);
    const long double mu = Sol.Mu;
    Sol.Mu = 0;
    Accel(P, V, frictionless);
    Sol.Mu = mu;

    const long double load = Sol.Mass * Sol.G + std::sin(d) * Sol.SpringK * Sol.ArmLength;
    const long double expected = -load * Sol.Mu * Sol.InnerRadius / Sol.Inertia;
    EXPECT_NEAR(A[0] - frictionless[0], expected, 1e-12L);
    EXPECT_NEAR(A[last] - frictionless[last], expected, 1e-12L);
}

TEST_F(AccelTest, TwoPendulumsShareTheirOneBand)
{
    ChainParams p = DefaultParams();
    p.Count = 2;
    InitChain(p);
    std::vector<long double> p2{0.2L, -0.1L}, v2{0, 0}, a2(2);
    Accel(p2, v2, a2);
    const long double band = Band() * std::sin(0.3L);
    EXPECT_NEAR(a2[0], (-Gravity() * std::sin(0.2L) - band) / Sol.Inertia, 1e-12L);
    EXPECT_NEAR(a2[1], (-Gravity() * std::sin(-0.1L) + band) / Sol.Inertia, 1e-12L);
}

// Without friction Inertia A is minus the gradient of the potential and band
// energies; a central difference of those energies checks every sign.
TEST_F(AccelTest, FrictionlessAccelerationIsTheEnergyGradient)
{
    for (int i = 0; i < Sol.N; ++i)
        P[i] = std::sin(0.7L * i) * 2.5L;
    Evaluate();
    auto energy = [&](const std::vector<long double>& q) {
        long double e = 0;
        for (int i = 0; i < Sol.N; ++i)
            e += (1 - std::cos(q[i])) * Gravity();
        for (int i = 0; i + 1 < Sol.N; ++i)
            e += (1 - std::cos(q[i] - q[i + 1])) * Band();
        return e;
    };
    const long double step = 1e-6L;
    for (int i = 0; i < Sol.N; ++i) {
        std::vector<long double> up = P, down = P;
        up[i] += step;
        down[i] -= step;
        const long double gradient = (energy(up) - energy(down)) / (2 * step);
        EXPECT_NEAR(Sol.Inertia * A[i], -gradient, 1e-9L) << i;
    }
}

TEST_F(AccelTest, ZeroInertiaIsADivisionByZeroBeforeAnyWrite)
{
    Sol.Inertia = 0;
    try {
        Evaluate();
        FAIL() << "no fault";
    } catch (const FloatingPointError& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    for (long double a : A)
        EXPECT_EQ(a, 99.0L);
}

TEST_F(AccelTest, RunawayValuesAreAnOverflow)
{
    Sol.SpringK = 1e4930L;
    Sol.Inertia = 1e-10L;
    P[3] = 1;
    EXPECT_THROW(
        {
            try {
                Evaluate();
            } catch (const FloatingPointError& e) {
                EXPECT_STREQ(e.what(), "Floating point overflow");
                throw;
            }
        },
        FloatingPointError);
}

// The friction factor of each sign is formed once per evaluation rather than
// for each turning pendulum; a fault in forming it still counts only when
// some pendulum turns, wherever that pendulum stands in the row. The other
// factors are formed for every evaluation, and so are their faults.
TEST_F(AccelTest, FactorFaultsCountWhereTheFormulasFormTheFactors)
{
    struct Case {
        const char* name;
        long double mu;
        long double mass;
        int turning;        // the one pendulum given a velocity; -1 for none
        const char* fault;  // the fault reported, or nullptr
    };
    const long double huge = 1e4930L;  // times the reciprocal inertia, beyond the extended range
    const long double heavy = 1e4932L; // times G, beyond the extended range
    const Case cases[] = {
        {"FrictionNoneTurning", huge, 0.54L, -1, nullptr},
        {"FrictionFirstTurning", huge, 0.54L, 0, "Floating point overflow"},
        {"FrictionInteriorTurning", huge, 0.54L, 7, "Floating point overflow"},
        {"FrictionLastTurning", huge, 0.54L, Sol.N - 1, "Floating point overflow"},
        {"WeightNoneTurning", 0, heavy, -1, "Floating point overflow"},
    };
    P[3] = 0.5L;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sol.Mu = c.mu;
        Sol.Mass = c.mass;
        V.assign(Sol.N, 0.0L);
        if (c.turning >= 0)
            V[c.turning] = -2;
        if (c.fault == nullptr) {
            EXPECT_NO_THROW(Evaluate());
            for (long double a : A)
                EXPECT_TRUE(std::isfinite(a));
            continue;
        }
        try {
            Evaluate();
            ADD_FAILURE() << "no fault";
        } catch (const FloatingPointError& e) {
            EXPECT_STREQ(e.what(), c.fault);
        }
    }
}
