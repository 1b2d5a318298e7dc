// The animation's speed: steps per tick from the speed, the interval and the
// time step, and a speed that changes nothing but how the steps are grouped.

#include "play/hand.h"
#include "tests/core/play/playrow.h"
#include "play/speed.h"
#include "run/handrun.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

using namespace soliton;

namespace {

TEST(StepsPerTick, AtTheDefaultTimeStepFollowTheSpeeds)
{
    const long double dt = PlayParams(22, 1).Dt;
    const std::int32_t expected[] = {100, 300, 1000, 3000, 10000};
    for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i) {
        SCOPED_TRACE(AnimationSpeeds[i].Name);
        EXPECT_EQ(StepsPerTick(AnimationSpeeds[i].Factor, TickInterval, dt), expected[i]);
    }
    EXPECT_EQ(AnimationSpeeds[DefaultSpeedIndex].Name, "0.3 \u00d7");
}

TEST(StepsPerTick, RoundToWholeStepsAndNeverFallBelowOne)
{
    EXPECT_EQ(StepsPerTick(1, 0.1L, 0.0003L), 333);
    EXPECT_EQ(StepsPerTick(1, 0.1L, 0.00015L), 667);
    EXPECT_EQ(StepsPerTick(0.1L, 0.1L, 0.5L), 1);
}

TEST(StepsPerTick, RefusesWhatGivesNoCount)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double cases[][3] = {
        {1, 0.1L, 0}, {1, 0.1L, -1e-4L}, {1, 0.1L, nan}, {1, 0.1L, inf}, {1, 0, 1e-4L}, {0, 0.1L, 1e-4L},
        {10, 0.1L, 1e-12L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]));
        EXPECT_THROW(StepsPerTick(c[0], c[1], c[2]), std::invalid_argument);
    }
}

// The same 30 000 steps at every speed, through the drive's end: the row, the
// clock, the drive and the front come out bit for bit the same.
TEST(AnimationSpeed, ChangesTheStepsPerTickAndNothingElse)
{
    const ChainParams params = PlayParams(22, 20);
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    Hand hand;
    std::vector<RowState> states;
    for (const AnimationSpeed& speed : AnimationSpeeds) {
        engine->Init(params);
        const std::int32_t steps = StepsPerTick(speed.Factor, TickInterval, params.Dt);
        for (int tick = 0; tick < 30000 / steps; ++tick)
            HandRun(*engine, hand).Tick(steps);
        states.emplace_back(*engine);
    }
    ASSERT_FALSE(states[0].Driving);
    EXPECT_NE(states[0].Front, 0);
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(AnimationSpeeds[i].Name);
        EXPECT_TRUE(states[i] == states[0]);
    }
}

} // namespace
