// The wave packet: its profile at the start, and on the row its energy
// carried at the group velocity of its carrier, either way.

#include "start/startstate.h"
#include "tests/core/start/startrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace soliton;

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

TEST(WavePacketProfile, IsTheCarrierUnderItsEnvelopeMovingWithIt)
{
    const WavePacketPlacement packet{1, 0.2L, 10, 0.05L};
    const WavePacketValue centre = WavePacketAt(packet, 1, 12);
    EXPECT_EQ(centre.Angle, 0.05L);
    EXPECT_EQ(centre.AngularVelocity, 0);
    // A quarter of the carrier ahead: cos 0 there turns to sin, times omega.
    const long double x = 1 + Pi / 20;
    const WavePacketValue quarter = WavePacketAt(packet, x, 12);
    const long double envelope = 0.05L * std::exp(-(Pi / 20 / 0.2L) * (Pi / 20 / 0.2L) / 2);
    EXPECT_NEAR(quarter.Angle, 0, 1e-18L);
    EXPECT_NEAR(quarter.AngularVelocity, envelope * 12, 1e-15L);
    EXPECT_EQ(WavePacketAt(packet, 1e4L, 12).Angle, 0);
}

class WavePacketOnTheRow : public testing::TestWithParam<long double> {};

// 200 default pendulums, a packet 8 spacings wide of carrier K (in pi / a) at
// the middle, 1 s: the centre of its energy moves at the group velocity
// c a sin(K a) / omega (c = k L^2 / I) within 5 %, or stays within a
// spacing for K = 0.
TEST_P(WavePacketOnTheRow, TravelsAtTheGroupVelocity)
{
    const ChainParams params = StillParams(200);
    const std::unique_ptr<Engine> engine = StillRow(params);
    const long double a = params.Spacing;
    const long double k = GetParam() * Pi / a;
    ApplyStart(*engine, EndsOfRow(), WavePacketPlacement{100 * a, 8 * a, k, 0.02L});
    const long double start = EnergyCentre(*engine);
    for (std::int32_t step = 0; step < 10000; ++step)
        engine->Step();
    const long double moved = EnergyCentre(*engine) - start;
    const long double c = params.Prestression / a * params.ArmLength * params.ArmLength / params.Inertia;
    const long double group = c * a * std::sin(k * a) / SmallWaveFrequency(params, k * a);
    if (GetParam() == 0)
        EXPECT_LT(std::fabs(moved), a);
    else
        EXPECT_NEAR(moved / (group * engine->Time()), 1, 0.05L) << "group velocity " << group << " m/s";
}

INSTANTIATE_TEST_SUITE_P(Carriers, WavePacketOnTheRow, testing::Values(0.25L, 0.5L, -0.5L, 0.0L));

} // namespace
