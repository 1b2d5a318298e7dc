/*
 * Begins the hand's steps, then integrates one step at a time, passing the 1-based step number to
 * the hand and searching the front once driving ends.
 */
#include "play/tick.h"

void RunTick(Engine& engine, Hand& hand, std::int32_t steps)
{
    hand.BeginSteps(engine, steps);
    for (std::int32_t k = 1; k <= steps; ++k) {
        engine.Step();
        hand.AfterStep(engine, k);
        if (!engine.Driving())
            engine.FindFront();
    }
}
