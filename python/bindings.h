#pragma once

// The module's bindings, each part in its file: the chain (its making,
// saving, running and row), the starts and kinks put on it, its readings
// (theory, kinks, summary) and its course and map.

#include "python/pychain.h"

#include <pybind11/pybind11.h>

namespace soliton {

// The class Chain with its making, saving, running and row, and the
// module's threads().
py::class_<PyChain> init_chain(py::module_& m);

// The starting states, kinks and drives again put on a chain.
void init_starts(py::class_<PyChain>& chainClass);

// A chain's theory, kinks and summary.
void init_readings(py::class_<PyChain>& chainClass);

// A chain's course and space-time map, and the module's _course_csv.
void init_course(py::module_& m, py::class_<PyChain>& chainClass);

} // namespace soliton
