// The double engine's vector loop for the accelerations against the formula
// it states, evaluated one pendulum at a time: every bit, the signs of zeros
// included, with and without friction (a frictionless row takes a shorter
// path through the loop). The vector sine within its bound, and the same
// bits from every instruction set the loops were compiled for.

#include "model/doublekernels.h"

#include "model/engine.h"
#include "model/exactmath.h"
#include "model/threads.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <ostream>
#include <string>
#include <vector>

using namespace soliton;

namespace {

struct Pendulum {
    double angle;
    double bandBehind;
    double bandAhead;
    double velocity;
};

// The documented formula, with the gravity sine given.
double Formula(const AccelFactors& f, const Pendulum& p, double sine)
{
    const double b = p.bandAhead - p.bandBehind;
    const double a = (sine * f.gravityFactor - b * f.bandTorqueFactor) * f.reciprocalInertia;
    if (p.velocity == 0)
        return a;
    const double friction = p.velocity > 0 ? f.frictionPositive : f.frictionNegative;
    return a - (b * f.bandLoadFactor + f.weight) * friction;
}

// Eleven pendulums: a whole vector and a tail on every instruction set. Each
// band's sine stands on its own, so neighbours need not agree. The first
// four accelerate by exactly zero before friction, the first by -0: less a
// friction term of -0 that is +0, which skipping the term would leave at -0.
const std::vector<Pendulum> Row = {
    {0.0, 0.25, 0.25, -1.5},  {0.0, 0.25, 0.25, 1.5},    {0.0, -0.5, -0.5, 0.0},   {0.0, 0.0, 0.0, -0.0},
    {0.3, 0.1, -0.2, 2.0},    {-1.2, -0.4, 0.6, -3.0},   {3.0, 0.0, 0.9, 0.0},     {-2.9, 0.7, 0.7, 1e-300},
    {1e-310, 0.0, 0.0, -4.0}, {6.2, -0.99, 0.98, 1e300}, {-0.5, 0.33, -0.33, -1e-3}};

std::vector<double> LoopAccelerations(const AccelFactors& f)
{
    std::vector<double> angles;
    std::vector<double> velocities;
    for (const Pendulum& p : Row) {
        angles.push_back(p.angle);
        velocities.push_back(p.velocity);
    }
    // The loop reads band k behind pendulum k and band k + 1 ahead of it, so
    // each pendulum gets a row of its own.
    std::vector<double> a(Row.size());
    for (std::size_t k = 0; k < Row.size(); ++k) {
        std::vector<double> single(Row.size() + 1);
        single[k] = Row[k].bandBehind;
        single[k + 1] = Row[k].bandAhead;
        std::vector<double> out(Row.size());
        InteriorAccelerations(f, angles.data(), single.data(), velocities.data(), out.data(), Row.size());
        a[k] = out[k];
    }
    return a;
}

struct FrictionCase {
    const char* name;
    double frictionNegative;
    double frictionPositive;
};

void PrintTo(const FrictionCase& c, std::ostream* os)
{
    *os << c.name;
}

class AccelerationLoop : public ::testing::TestWithParam<FrictionCase> {};

TEST_P(AccelerationLoop, GivesTheFormulaBitForBit)
{
    const AccelFactors f{256.4, -0.9, 0.56, 1.25, 5.3, GetParam().frictionNegative, GetParam().frictionPositive};
    std::vector<double> angles;
    for (const Pendulum& p : Row)
        angles.push_back(p.angle);
    std::vector<double> sines(Row.size());
    VectorSines(angles.data(), sines.data(), angles.size());

    const std::vector<double> a = LoopAccelerations(f);
    for (std::size_t k = 0; k < Row.size(); ++k)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a[k]), std::bit_cast<std::uint64_t>(Formula(f, Row[k], sines[k])))
            << "pendulum " << k << ": " << a[k] << " against " << Formula(f, Row[k], sines[k]);
}

INSTANTIATE_TEST_SUITE_P(Friction, AccelerationLoop,
                         ::testing::Values(FrictionCase{"None", -0.0, 0.0}, FrictionCase{"Some", -0.12, 0.12},
                                           FrictionCase{"OneWay", 0.0, -0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sine arguments of every kind the loops meet: zeros of both signs, tiny and
// subnormal angles, multiples of pi and their neighbours (where the reduction
// cancels most), the ends of the vector range and beyond it, and a spread of
// angles up to it.
std::vector<double> SineArguments()
{
    std::vector<double> x = {0.0, -0.0, 1e-310, -1e-300, 1e-8, 0.5, -2.0, 3.141592653589793, -6.283185307179586,
                             std::nextafter(3.141592653589793, 4.0), 31415.926535897932, 39000.0, -39000.0,
                             std::nextafter(39000.0, 40000.0), -1e6, 1e22};
    std::mt19937_64 generator(11);
    std::uniform_real_distribution<double> wide(-39000.0, 39000.0);
    std::uniform_real_distribution<double> turn(-7.0, 7.0);
    for (int i = 0; i < 4000; ++i) {
        x.push_back(wide(generator));
        x.push_back(turn(generator));
    }
    return x;
}

// Within 3.5 units in the last place of the true sine, taken here as the
// long double sine (within 1e-19 of it) rounded to double: 4 units of that.
TEST(VectorSine, StaysWithinItsBound)
{
    const std::vector<double> x = SineArguments();
    std::vector<double> sines(x.size());
    VectorSines(x.data(), sines.data(), x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double reference = PortableSin(x[k]);
        const double unit = std::nextafter(std::fabs(reference), INFINITY) - std::fabs(reference);
        EXPECT_LE(std::fabs(sines[k] - reference), 4 * unit) << std::hexfloat << x[k];
        EXPECT_EQ(std::signbit(sines[k]), std::signbit(reference)) << std::hexfloat << x[k];
    }
}

// The bytes of the sines, and of 200 steps of a row of 37 pendulums (whole
// vectors and a tail on every instruction set) on one thread, with Highway's
// choice forced to each instruction set it compiled that this processor
// runs: a fused multiply-add on some and not on others would differ.
TEST(VectorTargets, GiveTheSameBytes)
{
    const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_GE(targets.size(), 2u) << "fewer than two instruction sets to compare";
    const std::vector<double> x = SineArguments();
    ChainParams params;
    params.Count = 37;
    params.ArmLength = 0.34L;
    params.CMPos = 0.17L;
    params.Inertia = 0.004875L;
    params.Mass = 0.54L;
    params.Spacing = 0.047L;
    params.Prestression = 3.7L;
    params.Scale = 300;
    params.Dt = 0.0001L;
    params.Mu = 0.01L;
    params.InnerRadius = 0.02L;
    params.AngularVelocity = 0;
    params.MaxAngle = 6.28L;
    std::vector<long double> angles(37);
    std::vector<long double> velocities(37);
    for (std::size_t j = 0; j < angles.size(); ++j) {
        angles[j] = 7.5L - 0.41L * j + 0.003L * j * j;
        velocities[j] = (j % 3 == 0 ? -1.0L : 1.0L) * 0.7L * j;
    }
    SetModelThreads(1);
    std::vector<double> firstSines;
    std::vector<long double> firstAngles;
    std::vector<long double> firstVelocities;
    long double firstEnergy = 0;
    for (const std::int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        EXPECT_STREQ(VectorSineTarget(), hwy::TargetName(target));
        std::vector<double> sines(x.size());
        VectorSines(x.data(), sines.data(), x.size());
        const std::unique_ptr<Engine> engine = MakeEngine(Precision::Double);
        engine->Init(params);
        engine->WriteRow(angles, velocities);
        for (int i = 0; i < 200; ++i)
            engine->Step();
        std::vector<long double> stepAngles(37);
        std::vector<long double> stepVelocities(37);
        engine->ReadRow(stepAngles, stepVelocities);
        const long double energy = engine->PotentialEnergy() + engine->SpringEnergy() + engine->KineticEnergy();
        if (target == targets.front()) {
            firstSines = sines;
            firstAngles = stepAngles;
            firstVelocities = stepVelocities;
            firstEnergy = energy;
            continue;
        }
        for (std::size_t k = 0; k < x.size(); ++k)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(sines[k]), std::bit_cast<std::uint64_t>(firstSines[k]))
                << std::hexfloat << "sine of " << x[k] << ": " << sines[k] << " against " << firstSines[k];
        EXPECT_EQ(stepAngles, firstAngles);
        EXPECT_EQ(stepVelocities, firstVelocities);
        EXPECT_EQ(energy, firstEnergy);
    }
    hwy::SetSupportedTargetsForTest(0);
    SetModelThreads(0);
}

} // namespace
