#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace soliton {

// The threads a step spreads its pendulums over. One process-wide setting,
// so that whatever advances a chain (the window's StepRK, an Engine, the
// runner) uses them without being told.
//
// By default the choice is automatic: each pass of a step that could be
// split measures, while the row runs, a few of its calls on one thread and a
// few split over every core, uses the faster, and measures again now and
// then, since what else the machine runs changes. A split thus never costs
// much more than one thread, whatever the row and the load.

// Threads used from now on: a number of them for every split that is long
// enough, or, for a value below 1, the automatic choice again, which forgets
// what it measured.
void SetModelThreads(int threads);

// The most threads a split may use: the number chosen, or every core the
// process may run on when the choice is automatic.
int ModelThreads();

// Whether the choice is automatic.
bool ModelThreadsAutomatic();

// Every core the process may run on.
int EveryCore();

// The most threads any split used since the last call (1 when none was split
// or every call ran on one thread), the calls of the automatic choice's
// trials left out: what the row has been running on.
int ThreadsUsedSinceAsked();

// Runs body(begin, end) over the ranges of a fixed split of [0, n): at most
// ModelThreads() parts, each of at least minimum elements (one part, on the
// calling thread, when n < 2 minimum), or one part where the automatic
// choice found that a split does not pay. The parts and their order within
// each are fixed by n and the number of parts, and body must form each
// element from its index alone, so results are the same for any split. The
// automatic choice tells passes apart by body's type and n.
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

} // namespace soliton
