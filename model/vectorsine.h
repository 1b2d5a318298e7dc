#pragma once

#include <cstddef>

// Sines of a row of doubles with the widest vector instructions the
// processor offers, chosen once at run time (Highway's dynamic dispatch), so
// one build runs on any x86-64 and uses AVX2 or AVX-512 where they exist.
//
// Each result depends on its argument alone, never on its place in the row
// or on the length of the row: the tail is computed as a whole vector too.
// Arguments beyond the vector routine's range (|x| > 39000) take the C
// library's sine. An infinite argument raises the invalid-operation flag,
// as the C library's sine does; a finite one raises no fault.
void VectorSines(const double* x, double* out, std::size_t n);

// The name of the instruction set VectorSines runs with on this processor.
const char* VectorSineTarget();
