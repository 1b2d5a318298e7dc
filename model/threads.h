#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

// The threads a step spreads its pendulums over. One process-wide setting,
// every core by default, so that whatever advances a chain (the window's
// StepRK, an Engine, the runner) uses them without being told.

// Threads used from now on; a value below 1 means every core again.
void SetModelThreads(int threads);

// Threads used: every core the process may run on, unless SetModelThreads
// chose a number.
int ModelThreads();

// Runs body(begin, end) over the ranges of a fixed split of [0, n): at most
// ModelThreads() parts, each of at least minimum elements (one part, on the
// calling thread, when n < 2 minimum). The parts and their order within each
// are fixed by n and the thread count, and body must form each element from
// its index alone, so results are the same for any split.
//
// Floating-point status flags are per thread: the flags each helper thread
// raises are gathered and raised again on the calling thread, which thus sees
// every fault of the whole range, as if it had done all the work. body must
// not throw.
template <class Body>
void SplitRows(std::int32_t n, std::int32_t minimum, Body&& body);

// The untyped form SplitRows calls.
void SplitRowsWith(std::int32_t n, std::int32_t minimum, void (*run)(void*, std::int32_t, std::int32_t), void* body);

template <class Body>
void SplitRows(std::int32_t n, std::int32_t minimum, Body&& body)
{
    using Type = std::remove_reference_t<Body>;
    SplitRowsWith(
        n, minimum,
        [](void* b, std::int32_t begin, std::int32_t end) { (*static_cast<Type*>(b))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&body)));
}
