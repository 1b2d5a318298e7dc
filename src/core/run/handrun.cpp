/*
 * Joins a Hand to a Run. The Held receiver passes each step's index to Hand::AfterStep, and Begin
 * has the hand set its rate before a tick's steps run.
 */
#include "run/handrun.h"

namespace soliton {

void HandRun::Held::AfterStep(Engine& engine, const StepTaken& step)
{
    hand.AfterStep(engine, step.K);
}

// plan and held are declared before run, so they exist when run is given them.
HandRun::HandRun(Engine& engine, Hand& hand) : engine(engine), hand(hand), held(hand), run(engine, plan, {&held}) {}

void HandRun::Begin(std::int32_t steps)
{
    hand.BeginSteps(engine, steps);
}

void HandRun::TickStep(std::int32_t k)
{
    run.TickStep(k);
}

void HandRun::LoneStep()
{
    run.LoneStep();
}

void HandRun::Tick(std::int32_t steps)
{
    Begin(steps);
    // k runs from 1 to steps, the range Hand::AfterStep takes its fraction over.
    for (std::int32_t k = 1; k <= steps; ++k)
        TickStep(k);
}

} // namespace soliton
