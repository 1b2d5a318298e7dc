#pragma once

#include <stdexcept>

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
