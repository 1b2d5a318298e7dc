// The double engine's vector loop for the accelerations against the formula
// it states, evaluated one pendulum at a time: every bit, the signs of zeros
// included, with and without friction (a frictionless row takes a shorter
// path through the loop).

#include "model/doublekernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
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

} // namespace
