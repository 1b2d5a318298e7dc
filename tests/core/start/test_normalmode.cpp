// Normal modes: each shape an eigenvector of the row's small-wave equations
// for its ends, with the frequency given, and on the row the middle pendulum
// swinging at that frequency.

#include "start/startstate.h"
#include "analysis/theory.h"
#include "tests/core/start/startrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace soliton;

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

struct EndsCase {
    const char* Name;
    ModeEnds Ends;
    std::int32_t First; // expected mode numbers on 12 pendulums
    std::int32_t Last;
};

class ModeShapes : public testing::TestWithParam<EndsCase> {};

// (I / (k L^2)) times the linear force on pendulum j, less omega0^2 I/(k L^2):
// the discrete Laplacian with the ends' conditions; a fixed end stays a node.
TEST_P(ModeShapes, AreEigenvectorsOfTheRowWithTheirFrequency)
{
    const EndsCase& c = GetParam();
    ChainParams params = StillParams(12);
    EXPECT_EQ(FirstMode(c.Ends, 12), c.First);
    EXPECT_EQ(LastMode(c.Ends, 12), c.Last);
    const long double omega0 = CharacteristicFigures(params).NaturalFrequency;
    const long double coupling = params.Prestression / params.Spacing * params.ArmLength * params.ArmLength / params.Inertia;
    std::vector<std::vector<long double>> shapes;
    for (std::int32_t m = c.First; m <= c.Last; ++m) {
        const std::vector<long double> phi = ModeShape(c.Ends, 12, m);
        const long double omega = ModeFrequency(params, c.Ends, m);
        const auto at = [&](std::int32_t j) { return phi[static_cast<std::size_t>((j + 12) % 12)]; };
        for (std::int32_t j = 0; j < 12; ++j) {
            const bool first = j == 0, last = j == 11;
            if (!c.Ends.Ring && ((first && c.Ends.First == EndCondition::Fixed) ||
                                 (last && c.Ends.Last == EndCondition::Fixed))) {
                EXPECT_NEAR(phi[static_cast<std::size_t>(j)], 0, 1e-17L) << m << " " << j;
                continue;
            }
            long double laplacian = 0;
            if (c.Ends.Ring || !first)
                laplacian += at(j - 1) - at(j);
            if (c.Ends.Ring || !last)
                laplacian += at(j + 1) - at(j);
            const long double force = -omega0 * omega0 * at(j) + coupling * laplacian;
            EXPECT_NEAR(force, -omega * omega * at(j), 1e-12L * omega * omega) << m << " " << j;
        }
        // Distinct modes are distinct shapes: orthogonal to the ones before.
        for (const std::vector<long double>& other : shapes) {
            long double dot = 0;
            for (std::size_t j = 0; j < 12; ++j)
                dot += other[j] * phi[j];
            EXPECT_NEAR(dot, 0, 1e-15L) << m;
        }
        shapes.push_back(phi);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ModeShapes,
    testing::Values(EndsCase{"FixedFixed", {EndCondition::Fixed, EndCondition::Fixed, false}, 1, 10},
                    EndsCase{"FixedFree", {EndCondition::Fixed, EndCondition::Free, false}, 1, 11},
                    EndsCase{"FreeFixed", {EndCondition::Free, EndCondition::Fixed, false}, 1, 11},
                    EndsCase{"FreeFree", {EndCondition::Free, EndCondition::Free, false}, 0, 11},
                    EndsCase{"Ring", {EndCondition::Free, EndCondition::Free, true}, 0, 6}),
    [](const auto& info) { return std::string(info.param.Name); });

// The fixed-fixed row's closed forms, written out.
TEST(ModeShapes, FixedFixedIsTheSineSeriesWithItsDispersion)
{
    const ModeEnds ends{EndCondition::Fixed, EndCondition::Fixed, false};
    const ChainParams params = StillParams(100);
    const ChainFigures figures = CharacteristicFigures(params);
    const long double band = 4 * params.Prestression / params.Spacing * params.ArmLength * params.ArmLength / params.Inertia;
    for (const std::int32_t m : {1, 7, 98}) {
        const std::vector<long double> shape = ModeShape(ends, 100, m);
        for (const std::int32_t j : {0, 13, 50, 99})
            EXPECT_NEAR(shape[static_cast<std::size_t>(j)], std::sin(Pi * m * j / 99), 1e-17L);
        const long double s = std::sin(Pi * m / (2 * 99));
        EXPECT_NEAR(ModeFrequency(params, ends, m),
                    std::sqrt(figures.NaturalFrequency * figures.NaturalFrequency + band * s * s), 1e-12L);
    }
}

// The frequency of the least-squares fit of a cos(w t) + b sin(w t) + c to
// the samples, searched for w near guess: the fit's residual is scanned over
// +-3 % and its minimum refined by golden sections.
long double FittedFrequency(const std::vector<long double>& times, const std::vector<long double>& values,
                            long double guess)
{
    const auto residual = [&](long double w) {
        // Normal equations of the linear fit in (a, b, c).
        long double m[3][4] = {};
        for (std::size_t i = 0; i < times.size(); ++i) {
            const long double basis[3] = {std::cos(w * times[i]), std::sin(w * times[i]), 1};
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k)
                    m[r][k] += basis[r] * basis[k];
                m[r][3] += basis[r] * values[i];
            }
        }
        for (int p = 0; p < 3; ++p)
            for (int r = p + 1; r < 3; ++r) {
                const long double f = m[r][p] / m[p][p];
                for (int k = p; k < 4; ++k)
                    m[r][k] -= f * m[p][k];
            }
        long double x[3];
        for (int r = 2; r >= 0; --r) {
            x[r] = m[r][3];
            for (int k = r + 1; k < 3; ++k)
                x[r] -= m[r][k] * x[k];
            x[r] /= m[r][r];
        }
        long double sum = 0;
        for (std::size_t i = 0; i < times.size(); ++i) {
            const long double e = x[0] * std::cos(w * times[i]) + x[1] * std::sin(w * times[i]) + x[2] - values[i];
            sum += e * e;
        }
        return sum;
    };
    long double best = guess, bestResidual = residual(guess);
    const long double span = 0.03L * guess;
    for (int i = -60; i <= 60; ++i) {
        const long double w = guess + span * i / 60;
        const long double r = residual(w);
        if (r < bestResidual) {
            best = w;
            bestResidual = r;
        }
    }
    long double lo = best - span / 60, hi = best + span / 60;
    const long double golden = (std::sqrt(5.0L) - 1) / 2;
    for (int i = 0; i < 30; ++i) {
        const long double a = hi - golden * (hi - lo), b = lo + golden * (hi - lo);
        if (residual(a) < residual(b))
            hi = b;
        else
            lo = a;
    }
    return (lo + hi) / 2;
}

struct SwingCase {
    const char* Name;
    ModeEnds Ends;    // of the row the mode is formed for
    std::int32_t Count;
    std::int32_t Mode;
    long double Amplitude; // rad
    Drive DriveMode;       // of the first pendulum, driven at 0 rad/s
    soliton::Ends Row = DefaultEnds; // what holds the row's own ends
};

// The row a case runs on, with its ends: the reference row's first pendulum
// is driven at 0 rad/s and its last free; a row of other ends is held by the
// engine as they say.
std::unique_ptr<Engine> RowWithEnds(const SwingCase& c)
{
    const ChainParams params = StillParams(c.Count);
    std::unique_ptr<Engine> engine = MakeEngine(Precision::Double);
    engine->Init(params);
    engine->SetScheme(Scheme{Integrator::Classic, c.DriveMode});
    engine->SetEnds(c.Row);
    return engine;
}

class ModeOnTheRow : public testing::TestWithParam<SwingCase> {};

// The middle pendulum over 5 s, a sample every 40 steps, fitted by a sine:
// its frequency within 0.5 % of the mode's.
TEST_P(ModeOnTheRow, MiddlePendulumSwingsAtTheModesFrequency)
{
    const SwingCase& c = GetParam();
    const std::unique_ptr<Engine> engine = RowWithEnds(c);
    const ChainParams& params = engine->Params();
    if (!(c.Row == DefaultEnds)) {
        const ModeEnds own = EndsOfRow(c.Row);
        ASSERT_TRUE(own.First == c.Ends.First && own.Last == c.Ends.Last && own.Ring == c.Ends.Ring)
            << "the mode is formed for the row's own ends";
    }
    ApplyStart(*engine, c.Ends, NormalModePlacement{c.Mode, c.Amplitude});
    const std::int32_t middle = c.Count / 2;
    std::vector<long double> times, values;
    const std::int32_t steps = static_cast<std::int32_t>(std::lround(5 / params.Dt));
    for (std::int32_t k = 0; k <= steps; ++k) {
        if (k % 40 == 0) {
            times.push_back(engine->Time());
            values.push_back(engine->Angle(middle));
        }
        if (k < steps)
            engine->Step();
    }
    const long double expected = ModeFrequency(params, c.Ends, c.Mode);
    EXPECT_NEAR(FittedFrequency(times, values, expected) / expected, 1, 0.005L);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ModeOnTheRow,
    testing::Values(SwingCase{"ExactDriveHeldStillM1", {EndCondition::Fixed, EndCondition::Free, false}, 100, 1, 0.05L, Drive::Exact},
                    SwingCase{"ExactDriveHeldStillM5", {EndCondition::Fixed, EndCondition::Free, false}, 100, 5, 0.05L, Drive::Exact},
                    SwingCase{"ExactDriveHeldStillM33", {EndCondition::Fixed, EndCondition::Free, false}, 100, 33, 0.05L, Drive::Exact},
                    SwingCase{"HeldDriveAtRestM3", {EndCondition::Fixed, EndCondition::Free, false}, 100, 3, 0.05L, Drive::Held},
                    SwingCase{"FixedFixedM1", {EndCondition::Fixed, EndCondition::Fixed, false}, 100, 1, 0.05L,
                              Drive::Exact, {FirstEnd::Fixed, LastEnd::Fixed}},
                    SwingCase{"FixedFixedM7", {EndCondition::Fixed, EndCondition::Fixed, false}, 100, 7, 0.05L,
                              Drive::Exact, {FirstEnd::Fixed, LastEnd::Fixed}},
                    SwingCase{"FixedFixedM51", {EndCondition::Fixed, EndCondition::Fixed, false}, 100, 51, 0.02L,
                              Drive::Held, {FirstEnd::Fixed, LastEnd::Fixed}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
