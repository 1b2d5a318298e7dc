/*
 * Steps per tick at the default animation speed, through StepsPerTick.
 */
#include "run/plan.h"

#include "play/speed.h"

std::int32_t CourseTickSteps()
{
    return StepsPerTick(AnimationSpeeds[DefaultSpeedIndex].Factor, TickInterval, ReferenceDt);
}
