#pragma once

// The values of the package's calls as the runner reads them: Python's
// numbers and texts turned into the runner's texts and options, and the
// engine's numbers handed back as np.longdouble.

#include "python/scriptchain.h"
#include "runner/options.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace soliton {

namespace py = pybind11;

// The text of a number that reads back, through the runner's conversion, as
// value exactly.
std::string ExactText(long double value);

// The text of a value given for name from Python: a str as it is, an int in
// decimal, a float or an np.longdouble as the text of its exact value.
std::string ValueText(const std::string& name, py::handle value);

// The runner's options of a chain given from Python.
RunOptions ChainOptions(const std::optional<std::string>& setup, const py::dict& parameters, py::handle precision,
                        py::handle integrator, py::handle drive, py::handle ends, py::handle maxAngleMode);

// The runner's options of the chain of the state file at path.
RunOptions StateOptions(const std::string& path);

// The runner's options of the chain of a state file's bytes.
RunOptions StateBytesOptions(std::string_view bytes);

// The text of a file's path given as a str or an os.PathLike.
std::string PathText(py::handle path);

// The text of a start's option from its values.
std::string StartValues(std::initializer_list<std::pair<const char*, py::handle>> values);

// A stretch of exactly one of ticks, steps and time.
Stretch StretchOf(py::handle ticks, py::handle steps, py::handle time);

// A count of every=, checked as --every.
std::int32_t EveryOf(py::handle every);

// value as an np.longdouble, exactly.
py::object LongDouble(long double value);

// value as a float, or None.
py::object Optional(const std::optional<double>& value);

} // namespace soliton
