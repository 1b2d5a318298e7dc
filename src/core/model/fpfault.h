#pragma once

#include <stdexcept>

namespace soliton {

// The model runs with the default floating-point environment: no traps, so the
// window toolkit that shares the thread is never interrupted by SIGFPE. Faults
// are read from the status flags instead, after the work that may have raised
// them, and turned into exceptions.
//
// Only division by zero, overflow and invalid operations are faults; underflow,
// denormal operands and inexact results pass silently.

class FloatingPointError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Forgets every fault raised so far, so that the next check sees only the work
// that follows.
void ClearFloatingPointFaults();

// Throws FloatingPointError if a fault was raised since the last clear.
//
// When several flags are set the one that came first is reported. With finite
// inputs an invalid operation needs an infinity made by an earlier division by
// zero or overflow, and an overflow never follows from an invalid result, so
// the order division by zero, overflow, invalid is the order of causes.
void CheckFloatingPointFaults();

// The same, once the given values have been computed. The compiler knows no
// dependence between arithmetic and the status flags, and may move a value
// that is used only after the check to behind it; passing the value here ties
// its computation to before the check.
template <typename Value>
inline void Settle(const Value& value)
{
    asm volatile("" : : "m"(value));
}

template <typename... Values>
void CheckFloatingPointFaultsAfter(const Values&... values)
{
    (Settle(values), ...);
    CheckFloatingPointFaults();
}

} // namespace soliton
