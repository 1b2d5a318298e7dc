#include "python/values.h"

#include "python/keywords.h"
#include "runner/optionerror.h"
#include "runner/startoptions.h"
#include "state/statefile.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace soliton {

// The text of a number that reads back, through the runner's conversion, as
// value exactly: the fewest significant digits that do, at most 21, which
// any 64-bit significand needs. Infinities and NaNs give texts the
// conversion refuses with its own message.
std::string ExactText(long double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char text[64];
    for (int digits = 1; digits <= 21; ++digits) {
        std::snprintf(text, sizeof text, "%.*Lg", digits, value);
        if (std::strtold(text, nullptr) == value)
            break;
    }
    return text;
}

// The text of a value given for name from Python: a str as it is, converted
// later exactly as the runner converts its text; an int in decimal; a float
// or an np.longdouble as the text of its exact value.
std::string ValueText(const std::string& name, py::handle value)
{
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    if (py::isinstance<py::bool_>(value))
        throw py::type_error(name + " takes a number or its text, not a bool");
    // Held for the process's life: a static object would be released after
    // the interpreter has gone.
    static const py::handle longdouble = py::object(py::module_::import("numpy").attr("longdouble")).release();
    if (py::isinstance(value, longdouble)) {
        const auto array = py::array_t<long double>::ensure(value);
        return ExactText(*array.data());
    }
    if (PyIndex_Check(value.ptr()))
        return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()))).cast<std::string>();
    static const py::handle floating = py::object(py::module_::import("numpy").attr("floating")).release();
    if (PyFloat_Check(value.ptr()) || py::isinstance(value, floating))
        return ExactText(static_cast<long double>(value.cast<double>()));
    throw py::type_error(name + " takes a str, an int, a float or an np.longdouble, not " +
                         py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
}

namespace {

// The option of a parameter's keyword: its setup key with '-' for '_'.
std::string OptionOf(const std::string& keyword)
{
    std::string key = keyword;
    for (char& c : key)
        if (c == '_')
            c = '-';
    return "--" + key;
}

} // namespace

// The runner's options of a chain given from Python: its parameters, the
// engine, integrator and drive, and the setup file it starts from, read by
// the runner's own command line (a run of no length), so that every value
// is converted and refused exactly as soliton-run does.
RunOptions ChainOptions(const std::optional<std::string>& setup, const py::dict& parameters, py::handle precision,
                        py::handle integrator, py::handle drive, py::handle ends, py::handle maxAngleMode)
{
    const std::vector<std::string> keywords = ParameterKeywords();
    std::vector<std::string> args{"--steps", "0"};
    if (setup)
        args.insert(args.end(), {"--setup", *setup});
    for (const auto& [key, value] : parameters) {
        const std::string name = py::str(key).cast<std::string>();
        if (std::find(keywords.begin(), keywords.end(), name) == keywords.end())
            throw py::type_error("Chain() got an unexpected keyword argument '" + name + "'");
        args.push_back(OptionOf(name));
        args.push_back(ValueText(name, value));
    }
    const auto choice = [&args](const char* option, py::handle value) {
        if (value.is_none())
            return;
        if (!py::isinstance<py::str>(value))
            throw py::type_error(std::string(option + 2) + " takes a str");
        args.push_back(option);
        args.push_back(value.cast<std::string>());
    };
    choice("--precision", precision);
    choice("--integrator", integrator);
    choice("--drive", drive);
    choice("--ends", ends);
    if (!maxAngleMode.is_none()) {
        if (!py::isinstance<py::bool_>(maxAngleMode) &&
            !py::isinstance(maxAngleMode, py::module_::import("numpy").attr("bool_")))
            throw py::type_error("max_angle_mode: True or False, not " + py::repr(maxAngleMode).cast<std::string>());
        args.push_back(maxAngleMode.cast<bool>() ? "--max-angle-mode" : "--full-turn-mode");
    }
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    return ParseCommandLine(pointers).Run;
}

// The runner's options of the chain of the state file at path, read by the
// runner's own --start-from.
RunOptions StateOptions(const std::string& path)
{
    const std::vector<const char*> args{"--steps", "0", "--start-from", path.c_str()};
    return ParseCommandLine(args).Run;
}

// The runner's options of the chain of a state file's bytes, laid over the
// runner's defaults as --start-from lays its file.
RunOptions StateBytesOptions(std::string_view bytes)
{
    const std::vector<const char*> args{"--steps", "0"};
    RunOptions options = ParseCommandLine(args).Run;
    try {
        LayStateOver(options, ParseStateFile(bytes));
    } catch (const StateFileError& e) {
        throw StateFileError(std::string("The pickled Chain's state file: ") + e.what());
    }
    return options;
}

// A file's path: a str or an os.PathLike giving one. Bytes are refused
// rather than written as the text "b'...'".
std::string PathText(py::handle path)
{
    const py::object text = py::module_::import("os").attr("fspath")(path);
    if (!py::isinstance<py::str>(text))
        throw py::type_error("a path is a str or an os.PathLike naming a file, not " +
                             py::str(py::type::of(path).attr("__name__")).cast<std::string>());
    return text.cast<std::string>();
}

// The text of a start's option from its values, each as ValueText gives it.
std::string StartValues(std::initializer_list<std::pair<const char*, py::handle>> values)
{
    std::string text;
    for (const auto& [name, value] : values) {
        if (!text.empty())
            text += ':';
        text += ValueText(name, value);
    }
    return text;
}

// A stretch of exactly one of ticks, steps and time, checked as the runner
// checks --ticks, --steps and --time.
Stretch StretchOf(py::handle ticks, py::handle steps, py::handle time)
{
    const int given = !ticks.is_none() + !steps.is_none() + !time.is_none();
    if (given != 1)
        throw py::type_error("give exactly one of ticks=, steps= and time=");
    std::vector<std::string> args;
    if (!ticks.is_none())
        args = {"--ticks", ValueText("ticks", ticks)};
    else if (!steps.is_none())
        args = {"--steps", ValueText("steps", steps)};
    else
        args = {"--time", ValueText("time", time)};
    const std::vector<const char*> pointers{args[0].c_str(), args[1].c_str()};
    const RunOptions options = ParseCommandLine(pointers).Run;
    return Stretch{options.Mode, options.Length, options.EndTime};
}

// A count of every=, checked as --every.
std::int32_t EveryOf(py::handle every)
{
    return CountValue("every", ValueText("every", every), 1);
}

// value as an np.longdouble, exactly.
py::object LongDouble(long double value)
{
    py::array_t<long double> array(1);
    *array.mutable_data() = value;
    return array.attr("__getitem__")(0);
}

py::object Optional(const std::optional<double>& value)
{
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

} // namespace soliton
