#pragma once

#include "model/engine.h"
#include "play/hand.h"
#include "run/plan.h"
#include "run/receiver.h"
#include "run/run.h"

#include <cstdint>

namespace soliton {

// The window's run: a row the window builds and draws itself, advanced by the
// one run's ticks and steps, with the hand's prescription of the pendulum it
// holds after every step. The window has no events at simulated times of its
// own (its Drive again is an edit between ticks).
class HandRun {
public:
    HandRun(Engine& engine, Hand& hand);

    HandRun(const HandRun&) = delete;
    HandRun& operator=(const HandRun&) = delete;

    // Before a tick of steps steps, or a lone step (steps = 1): the hand
    // sets out the path of the pendulum it holds over them.
    void Begin(std::int32_t steps);

    // Step k (1 to steps) of the tick begun.
    void TickStep(std::int32_t k);

    // The lone step begun, as the Step command takes it.
    void LoneStep();

    // A whole tick of steps steps, as the window's timer runs it.
    void Tick(std::int32_t steps);

private:
    // Hands every step to the hand.
    class Held final : public Receiver {
    public:
        explicit Held(Hand& hand) : hand(hand) {}
        void AfterStep(Engine& engine, const StepTaken& step) override;

    private:
        Hand& hand;
    };

    Engine& engine;
    Hand& hand;
    RunPlan plan;
    Held held;
    Run run;
};

} // namespace soliton
