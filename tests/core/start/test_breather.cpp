// The breather: its profile at the start, and on a row of 200 pendulums its
// centre staying put at rest, moving at its speed when boosted, and its
// breathing at its own frequency.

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

TEST(BreatherProfile, StartsAtItsLargestAngleAtRestAndIsEvenAboutItsCentre)
{
    const long double c0 = 2, omega0 = 10;
    const BreatherPlacement breather{6, 1, 0};
    const BreatherValue centre = BreatherAt(breather, 1, c0, omega0);
    // eta = sqrt(1 - 0.36) / 0.6 = 4 / 3.
    EXPECT_NEAR(centre.Angle, 4 * std::atan(4.0L / 3), 1e-17L);
    EXPECT_NEAR(centre.Angle, BreatherAmplitude(6, omega0), 1e-17L);
    for (const long double offset : {0.05L, 0.3L, 2.0L}) {
        const BreatherValue ahead = BreatherAt(breather, 1 + offset, c0, omega0);
        const BreatherValue behind = BreatherAt(breather, 1 - offset, c0, omega0);
        EXPECT_NEAR(ahead.Angle, behind.Angle, 1e-17L);
        EXPECT_LT(ahead.Angle, centre.Angle);
        EXPECT_EQ(ahead.AngularVelocity, 0);
    }
    const BreatherValue far = BreatherAt(breather, 1e6L, c0, omega0);
    EXPECT_EQ(far.Angle, 0);
}

// The boosted breather at its centre holds the largest angle of its own
// cycle, and its angular velocity there is that of the envelope moving, zero
// at the crest; ahead of the centre the boost puts it earlier in its cycle.
TEST(BreatherProfile, BoostedFormIsTheLorentzTransformOfTheBreatherAtRest)
{
    const long double c0 = 2, omega0 = 10, v = 1.2L;
    const long double gamma = 1 / std::sqrt(1 - 0.36L);
    const BreatherPlacement moving{6, 0, v};
    const BreatherPlacement still{6, 0, 0};
    // At t = 0 and x, the moving breather is the one at rest seen at
    // x' = gamma x and t' = -gamma v x / c0^2, so its angle is the angle at
    // rest at x' times the cosine of the phase there, through the atan.
    for (const long double x : {-0.4L, 0.1L, 0.7L}) {
        const long double phase = -6 * gamma * v * x / (c0 * c0);
        const long double eta = 0.8L / 0.6L;
        const long double a = std::tan(BreatherAt(still, gamma * x, c0, omega0).Angle / 4);
        EXPECT_NEAR(std::tan(BreatherAt(moving, x, c0, omega0).Angle / 4), a * std::cos(phase), 1e-15L) << x;
        EXPECT_LT(a, eta);
        // Finite differences in time of the boosted closed form.
        const auto angleAt = [&](long double t) {
            const long double envelope = std::cosh(0.8L * gamma * (x - v * t) / (c0 / omega0));
            return 4 * std::atan(eta * std::cos(6 * gamma * (t - v * x / (c0 * c0))) / envelope);
        };
        const long double h = 1e-6L;
        EXPECT_NEAR(BreatherAt(moving, x, c0, omega0).AngularVelocity, (angleAt(h) - angleAt(-h)) / (2 * h), 1e-7L) << x;
    }
    EXPECT_EQ(BreatherAt(moving, 0, c0, omega0).AngularVelocity, 0);
}

struct BreatherCase {
    long double Ratio; // omega_b / omega0
};

class BreatherOnTheRow : public testing::TestWithParam<BreatherCase> {};

// 200 default pendulums, the breather centred off the middle pendulum (not a
// point of symmetry) and 5 s long: the centre of the energy stays within a
// spacing, and the pendulum nearest the centre crosses hanging down at the
// breather's own frequency.
TEST_P(BreatherOnTheRow, StaysInPlaceAndBreathesAtItsFrequency)
{
    const ChainParams params = StillParams(200);
    const std::unique_ptr<Engine> engine = StillRow(params);
    const ChainFigures figures = CharacteristicFigures(params);
    const long double omegaB = GetParam().Ratio * figures.NaturalFrequency;
    const long double x0 = 100.3L * params.Spacing;
    ApplyStart(*engine, EndsOfRow(), BreatherPlacement{omegaB, x0, 0});
    const long double start = EnergyCentre(*engine);
    EXPECT_NEAR(start, x0, 0.05L * params.Spacing);

    std::vector<long double> crossings;
    long double before = engine->Angle(100);
    long double drift = 0;
    const std::int32_t steps = static_cast<std::int32_t>(std::lround(5 / params.Dt));
    for (std::int32_t k = 1; k <= steps; ++k) {
        engine->Step();
        const long double now = engine->Angle(100);
        if (before < 0 && now >= 0)
            crossings.push_back(engine->Time() - params.Dt * now / (now - before));
        before = now;
        if (k % 1000 == 0)
            drift = std::max(drift, std::fabs(EnergyCentre(*engine) - start));
    }
    EXPECT_LT(drift, params.Spacing);
    ASSERT_GE(crossings.size(), 3u);
    const long double period = (crossings.back() - crossings.front()) / static_cast<long double>(crossings.size() - 1);
    EXPECT_NEAR(2 * Pi / period / omegaB, 1, 0.02L);
}

INSTANTIATE_TEST_SUITE_P(Gap, BreatherOnTheRow,
                         testing::Values(BreatherCase{0.6L}, BreatherCase{0.7L}, BreatherCase{0.8L},
                                         BreatherCase{0.9L}, BreatherCase{0.95L}));

// A breather boosted to 0.3 c0 carries its energy down the row at that speed.
TEST(BreatherOnTheRow, BoostedMovesAtItsSpeed)
{
    const ChainParams params = StillParams(200);
    const std::unique_ptr<Engine> engine = StillRow(params);
    const ChainFigures figures = CharacteristicFigures(params);
    const long double v = 0.3L * figures.WaveSpeed;
    ApplyStart(*engine, EndsOfRow(), BreatherPlacement{0.8L * figures.NaturalFrequency, 60 * params.Spacing, v});
    const long double start = EnergyCentre(*engine);
    const std::int32_t steps = static_cast<std::int32_t>(std::lround(1 / params.Dt));
    for (std::int32_t k = 0; k < steps; ++k)
        engine->Step();
    EXPECT_NEAR((EnergyCentre(*engine) - start) / engine->Time() / v, 1, 0.03L);
}

} // namespace
