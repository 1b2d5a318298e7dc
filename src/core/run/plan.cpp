/*
 * Derives a run's tick size, its end test and its count of ticks from a RunPlan.
 */
#include "run/plan.h"

#include "play/speed.h"

#include <cmath>

namespace soliton {

std::int32_t CourseTickSteps()
{
    // 0.3 × 0.1 s / 0.0001 s gives 300.
    return StepsPerTick(AnimationSpeeds[DefaultSpeedIndex].Factor, TickInterval, ReferenceDt);
}

bool TimeReached(const RunPlan& plan, long double time)
{
    return TimeReached(plan.EndTime, plan.Params.Dt, time);
}

bool TimeReached(long double target, long double dt, long double time)
{
    // This allows half a step of slack. With dt 0.1 and a target of 1, a running sum of 0.9999 has
    // reached it, and 0.94 has not.
    return time >= target - dt / 2;
}

bool IsLastSample(const RunPlan& plan, const Sample& sample)
{
    if (plan.Mode == Advance::Time)
        return TimeReached(plan, sample.Time);
    return sample.Count == plan.Length;
}

std::int64_t PlannedCounts(const RunPlan& plan)
{
    if (plan.Mode != Advance::Time)
        return plan.Length;
    const long double start = plan.Start ? plan.Start->Time : 0;
    // Subtracting a half counts steps by the same half-step rule. For example, 1 s at 0.3 s gives
    // ceil(2.83) = 3 steps, and 0.9 s is within 0.15 of the end.
    const long double steps = std::ceil((plan.EndTime - start) / plan.Params.Dt - 0.5L);
    if (!(steps > 0))
        return 0;
    // A partial last tick counts as a whole one.
    const long double ticks = std::ceil(steps / plan.TickSteps);
    constexpr long double beyond = 4294967296.0L;
    // The count is capped at 2^32 ticks, beyond any int32.
    return ticks < beyond ? static_cast<std::int64_t>(ticks) : static_cast<std::int64_t>(beyond);
}

} // namespace soliton
