// The double engine against the extended one on the window's default chain.

#include "tests/core/model/engine_fixture.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace soliton;

// Ten seconds of the default chain, the drive and the kink it launches, tick
// by tick as the window runs it: the front pendulum the same at every tick,
// the total energies within 1e-9 of each other. The largest difference of
// any angle is printed, for docs/performance.md.
TEST(EngineAgreement, DoubleFollowsExtendedOnTheDefaultChain)
{
    Sol = Soliton{};
    K = {};
    FrontIndex = 0;
    const auto extended = MakeEngine(Precision::Extended);
    const auto fast = MakeEngine(Precision::Double);
    extended->Init(DefaultParams());
    fast->Init(DefaultParams());

    // Ticks of 300 steps of 0.1 ms: 10.02 s.
    constexpr int Ticks = 334;
    long double largestAngleDifference = 0;
    for (int tick = 1; tick <= Ticks; ++tick) {
        for (int step = 0; step < 300; ++step) {
            extended->Step();
            fast->Step();
            if (!extended->Driving())
                extended->FindFront();
            if (!fast->Driving())
                fast->FindFront();
        }
        ASSERT_EQ(fast->Driving(), extended->Driving()) << "tick " << tick;
        ASSERT_EQ(fast->FindFront(), extended->FindFront()) << "tick " << tick;
        const long double e = (extended->KineticEnergy() + extended->PotentialEnergy()) + extended->SpringEnergy();
        const long double d = (fast->KineticEnergy() + fast->PotentialEnergy()) + fast->SpringEnergy();
        ASSERT_LT(std::fabs(d - e), 1e-9L * std::fabs(e)) << "tick " << tick;
        for (std::int32_t i = 0; i < extended->Count(); ++i)
            largestAngleDifference = std::max(largestAngleDifference, std::fabs(fast->Angle(i) - extended->Angle(i)));
    }
    EXPECT_NEAR(static_cast<double>(extended->Time()), 10.02, 1e-9);
    EXPECT_GT(extended->Front(), 5) << "the kink has run down the row";
    std::cout << "Largest angle difference over 10 s: " << static_cast<double>(largestAngleDifference) << " rad\n";
    RecordProperty("largest_angle_difference", std::to_string(static_cast<double>(largestAngleDifference)));
}
