#pragma once

#include "model/engine.h"
#include "play/hand.h"

#include <cstdint>

// One tick of the animation, as the window's timer runs it: steps integration
// steps, each followed by the hand's prescription of the pendulum it holds and,
// once the drive has ended, by a search for the front.
void RunTick(Engine& engine, Hand& hand, std::int32_t steps);
