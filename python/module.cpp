// The extension module of the soliton package: the row of pendulums, its two
// engines and its analysis for Python, through the same run as soliton-run.

#include "analysis/colourmap.h"
#include "analysis/discretekink.h"
#include "analysis/theory.h"
#include "files/csvwriter.h"
#include "model/fpfault.h"
#include "model/rowenergies.h"
#include "model/threads.h"
#include "python/scriptchain.h"
#include "python/course.h"
#include "run/run.h"
#include "runner/interruption.h"
#include "runner/optionerror.h"
#include "runner/options.h"
#include "runner/playoptions.h"
#include "runner/startoptions.h"
#include "state/statefile.h"
#include "study/summary.h"
#include "text/numbertext.h"
#include "python/keywords.h"
#include "files/wholefile.h"

#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace soliton {

namespace {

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

// The option of a parameter's keyword: its setup key with '-' for '_'.
std::string OptionOf(const std::string& keyword)
{
    std::string key = keyword;
    for (char& c : key)
        if (c == '_')
            c = '-';
    return "--" + key;
}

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
        if (!py::isinstance<py::bool_>(maxAngleMode) && !py::isinstance(maxAngleMode, py::module_::import("numpy").attr("bool_")))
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

// The text of a file's path given as a str or an os.PathLike.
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

std::string Describe(const RunOptions& options)
{
    std::ostringstream text;
    text << "Chain(pendulums=" << options.Params.Count << ", precision='" << PrecisionName(options.Precision)
         << "', integrator='" << IntegratorName(options.Method.Method) << "', drive='"
         << DriveName(options.Method.DriveMode) << "'";
    if (!(options.Ends == DefaultEnds))
        text << ", ends='" << EndsName(options.Ends) << "'";
    if (!options.SetupFile.empty())
        text << ", setup=" << Quoted(options.SetupFile);
    text << ")";
    return text.str();
}

// Raised for a call on a chain whose run is under way in another call.
[[noreturn]] void Busy()
{
    throw std::runtime_error("busy: a run of this Chain is under way; wait for it to end");
}

// The chain as Python holds it: the script chain, shared with the stable
// arrays over the double engine's row so that they outlive a deleted chain,
// and which call may enter it.
class PyChain {
public:
    PyChain(const RunOptions& options, py::handle threads)
    {
        std::optional<std::int32_t> count;
        if (!threads.is_none())
            count = CountValue("threads", ValueText("threads", threads), 1, MaxThreads());
        description = Describe(options);
        chain = std::make_shared<ScriptChain>(options);
        // Set once the chain is built: a refused chain changes nothing.
        if (count)
            SetModelThreads(*count);
        if (options.Precision == Precision::Double) {
            angles = StableArray(chain->StableAngles());
            velocities = StableArray(chain->StableVelocities());
        }
    }

    PyChain(const PyChain&) = delete;
    PyChain& operator=(const PyChain&) = delete;

    // Entry of a call that changes the row: refused while a run is under way.
    class Change {
    public:
        explicit Change(PyChain& chain) : chain(chain)
        {
            if (chain.busy.exchange(true))
                Busy();
        }
        ~Change() { chain.busy = false; }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        PyChain& chain;
    };

    // Entry of a call that reads: refused while a run is under way, but for
    // the run's own callback between its ticks.
    void Read() const
    {
        if (busy && !(inCallback && runner == std::this_thread::get_id()))
            Busy();
    }

    ScriptChain& Script() { return *chain; }
    const std::string& Description() const { return description; }

    std::shared_ptr<ScriptChain> chain;
    std::string description;
    py::object angles;     // double engine: the stable arrays
    py::object velocities;
    std::atomic<bool> busy{false};
    bool inCallback = false; // the run's callback is running, in thread runner
    std::thread::id runner;

private:
    // A read-only array over values, which stay at their address for the
    // script chain's life, kept alive by the array.
    py::object StableArray(std::span<const double> values)
    {
        auto* owner = new std::shared_ptr<ScriptChain>(chain);
        const py::capsule keeper(owner, [](void* p) { delete static_cast<std::shared_ptr<ScriptChain>*>(p); });
        py::array array(py::dtype::of<double>(), {static_cast<py::ssize_t>(values.size())},
                        {static_cast<py::ssize_t>(sizeof(double))}, values.data(), keeper);
        array.attr("setflags")(py::arg("write") = false);
        return array;
    }
};


} // namespace

} // namespace soliton

namespace pybind11::detail {

// A Chain made by Chain.__new__ alone holds no chain: every method refuses it
// before it is read, rather than reading memory no constructor filled.
template <>
class type_caster<soliton::PyChain> : public type_caster_base<soliton::PyChain> {
public:
    bool load(handle source, bool convert)
    {
        if (isinstance<soliton::PyChain>(source) &&
            !reinterpret_cast<instance*>(source.ptr())->get_value_and_holder().holder_constructed())
            throw type_error("This Chain was made by Chain.__new__ without __init__ and holds no chain: make one "
                             "with Chain(...), Chain.from_setup or Chain.from_state");
        return type_caster_base<soliton::PyChain>::load(source, convert);
    }
};

} // namespace pybind11::detail

namespace soliton {

namespace {

// The callback of a run: on_tick(tick) after every tick or step but the
// first sample, with the GIL held and the chain open to reads.
class Callback final : public Receiver {
public:
    Callback(PyChain& chain, py::object onTick, py::object tickType)
        : chain(chain), onTick(std::move(onTick)), tickType(std::move(tickType))
    {
    }

    void Receive(const Sample& sample, const SampleRow&) override
    {
        if (sample.Count == 0)
            return;
        const py::gil_scoped_acquire gil;
        chain.inCallback = true;
        try {
            onTick(tickType(sample.Count, LongDouble(sample.Time), sample.Driving, sample.Front,
                            LongDouble(sample.Kinetic), LongDouble(sample.Potential), LongDouble(sample.Spring),
                            LongDouble(sample.Total)));
        } catch (...) {
            chain.inCallback = false;
            throw;
        }
        chain.inCallback = false;
    }

private:
    PyChain& chain;
    py::object onTick;
    py::object tickType;
};

// Whether the calling thread is Python's main thread, the one signals reach.
bool InMainThread()
{
    const py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

// Runs stretch on chain with the GIL released, extra receivers following it.
// In the main thread SIGINT and SIGTERM stop the run at the next step
// boundary, then reach Python's own handlers as if they had just come: Ctrl+C
// raises KeyboardInterrupt with the row left at that step.
void CarryReleased(PyChain& chain, const Stretch& stretch, std::vector<Receiver*> extra)
{
    const PyChain::Change change(chain);
    chain.runner = std::this_thread::get_id();
    int interrupted = 0;
    {
        std::optional<Interruption> interruption;
        StepInterruptionCheck check;
        if (InMainThread()) {
            interruption.emplace();
            extra.push_back(&check);
        }
        const py::gil_scoped_release released;
        try {
            chain.Script().Carry(stretch, extra);
        } catch (const RunInterrupted& e) {
            interrupted = e.Signal();
        }
    }
    if (interrupted != 0) {
        std::raise(interrupted);
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();
    }
}

// The row of an extended engine as np.longdouble arrays, copied whole.
std::pair<py::array_t<long double>, py::array_t<long double>> ReadLongRow(const Engine& engine)
{
    const auto n = static_cast<py::ssize_t>(engine.Count());
    py::array_t<long double> angles(n);
    py::array_t<long double> velocities(n);
    engine.ReadRow(std::span<long double>(angles.mutable_data(), static_cast<std::size_t>(n)),
                   std::span<long double>(velocities.mutable_data(), static_cast<std::size_t>(n)));
    return {angles, velocities};
}

// The course of rows as a structured array with the CSV's columns.
py::object CourseArray(const CourseRows& rows, Advance mode, bool kinks, bool state, std::int32_t pendulums)
{
    const py::module_ numpy = py::module_::import("numpy");
    py::list fields;
    const auto field = [&fields](const char* name, const char* type) { fields.append(py::make_tuple(name, type)); };
    field("run", "i4");
    field(mode == Advance::Steps ? "step" : "tick", "i4");
    field("time", "g");
    field("driving", "?");
    field("front", "i4");
    field("kinetic", "g");
    field("potential", "g");
    field("spring", "g");
    field("total", "g");
    if (kinks) {
        field("kink_position", "f8");
        field("kink_speed", "f8");
        field("charge", "i4");
    }
    if (state) {
        fields.append(py::make_tuple("phi", "g", py::make_tuple(pendulums)));
        fields.append(py::make_tuple("omega", "g", py::make_tuple(pendulums)));
    }
    const py::object array = numpy.attr("zeros")(rows.Samples.size(), numpy.attr("dtype")(fields));
    const auto column = [&](const char* name, auto value) {
        using Value = decltype(value(Sample{}));
        std::vector<Value> values;
        for (const Sample& sample : rows.Samples)
            values.push_back(value(sample));
        array[py::str(name)] = py::array_t<Value>(static_cast<py::ssize_t>(values.size()), values.data());
    };
    column("run", [](const Sample& s) { return s.Run; });
    column(mode == Advance::Steps ? "step" : "tick", [](const Sample& s) { return s.Count; });
    column("time", [](const Sample& s) { return s.Time; });
    column("driving", [](const Sample& s) { return std::uint8_t{s.Driving}; });
    column("front", [](const Sample& s) { return s.Front; });
    column("kinetic", [](const Sample& s) { return s.Kinetic; });
    column("potential", [](const Sample& s) { return s.Potential; });
    column("spring", [](const Sample& s) { return s.Spring; });
    column("total", [](const Sample& s) { return s.Total; });
    if (kinks) {
        const auto optional = [](const std::optional<double>& value) { return value ? *value : std::nan(""); };
        column("kink_position", [&](const Sample& s) { return optional(s.KinkPosition); });
        column("kink_speed", [&](const Sample& s) { return optional(s.KinkSpeed); });
        column("charge", [](const Sample& s) { return std::int32_t{s.Charge}; });
    }
    if (state && !rows.Samples.empty()) {
        const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(rows.Samples.size()), pendulums};
        array[py::str("phi")] = py::array_t<long double>(shape, rows.Angles.data());
        array[py::str("omega")] = py::array_t<long double>(shape, rows.Velocities.data());
    }
    return array;
}

// A column of a course array as a contiguous array of T; ValueError for an
// array without it or with a column of another length.
template <typename T>
py::array_t<T> CourseColumn(const py::object& array, const char* name, std::size_t size)
{
    const py::object field = array[py::str(name)];
    auto values = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(field);
    if (!values || static_cast<std::size_t>(values.size()) != size)
        throw py::value_error(std::string("The course's column ") + name + " does not hold " +
                              std::to_string(size) + " values of its type");
    return values;
}

// The rows of a course array (CourseArray's columns), read back exactly.
CourseRows CourseRowsOf(const py::object& array, Advance mode, bool kinks, bool state, std::int32_t pendulums)
{
    CourseRows rows;
    const auto n = static_cast<std::size_t>(py::len(array));
    rows.Samples.resize(n);
    const auto read = [&](const char* name, auto member) {
        using Value = std::remove_cvref_t<decltype(Sample{}.*member)>;
        const auto values = CourseColumn<Value>(array, name, n);
        for (std::size_t r = 0; r < n; ++r)
            rows.Samples[r].*member = values.data()[r];
    };
    read("run", &Sample::Run);
    read(mode == Advance::Steps ? "step" : "tick", &Sample::Count);
    read("time", &Sample::Time);
    read("driving", &Sample::Driving);
    read("front", &Sample::Front);
    read("kinetic", &Sample::Kinetic);
    read("potential", &Sample::Potential);
    read("spring", &Sample::Spring);
    read("total", &Sample::Total);
    if (kinks) {
        read("charge", &Sample::Charge);
        const auto optional = [&](const char* name, std::optional<double> Sample::*member) {
            const auto values = CourseColumn<double>(array, name, n);
            for (std::size_t r = 0; r < n; ++r)
                if (!std::isnan(values.data()[r]))
                    rows.Samples[r].*member = values.data()[r];
        };
        optional("kink_position", &Sample::KinkPosition);
        optional("kink_speed", &Sample::KinkSpeed);
    }
    if (state) {
        const auto size = n * static_cast<std::size_t>(pendulums);
        const auto angles = CourseColumn<long double>(array, "phi", size);
        const auto velocities = CourseColumn<long double>(array, "omega", size);
        rows.Angles.assign(angles.data(), angles.data() + size);
        rows.Velocities.assign(velocities.data(), velocities.data() + size);
    }
    return rows;
}

} // namespace

namespace {

// The named tuples the module hands out, made once at import.
struct Types {
    py::object Tick;
    py::object Energies;
    py::object Kinks;
    py::object Figure;
};

Types& NamedTuples()
{
    static Types* types = nullptr;
    if (!types) {
        const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
        types = new Types{namedtuple("Tick", "count time driving front kinetic potential spring total"),
                          namedtuple("Energies", "kinetic potential spring total"),
                          namedtuple("Kinks", "position speed charge net_charge crossings"),
                          namedtuple("Figure", "value unit label formula")};
    }
    return *types;
}

py::object Optional(const std::optional<double>& value)
{
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

void Translate(std::exception_ptr thrown)
{
    try {
        if (thrown)
            std::rethrow_exception(thrown);
    } catch (const RunFault& e) {
        PyErr_SetString(PyExc_FloatingPointError, e.what());
    } catch (const FloatingPointError& e) {
        PyErr_SetString(PyExc_FloatingPointError, e.what());
    } catch (const ChainRefused& e) {
        PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const WriteError& e) {
        PyErr_SetString(PyExc_OSError, e.what());
    } catch (const StateFileError& e) {
        PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const OutputError& e) {
        PyErr_SetString(PyExc_OSError, e.what());
    }
}

PyChain* MakeChain(const std::optional<std::string>& setup, const py::kwargs& keywords)
{
    py::dict parameters;
    py::object precision = py::none(), integrator = py::none(), drive = py::none(), ends = py::none(),
               maxAngle = py::none(), threads = py::none();
    for (const auto& [key, value] : keywords) {
        const std::string name = py::str(key).cast<std::string>();
        if (name == "precision")
            precision = py::reinterpret_borrow<py::object>(value);
        else if (name == "integrator")
            integrator = py::reinterpret_borrow<py::object>(value);
        else if (name == "drive")
            drive = py::reinterpret_borrow<py::object>(value);
        else if (name == "max_angle_mode")
            maxAngle = py::reinterpret_borrow<py::object>(value);
        else if (name == "ends")
            ends = py::reinterpret_borrow<py::object>(value);
        else if (name == "threads")
            threads = py::reinterpret_borrow<py::object>(value);
        else
            parameters[key] = value;
    }
    return new PyChain(ChainOptions(setup, parameters, precision, integrator, drive, ends, maxAngle), threads);
}

const char* ChainDoc = R"(A row of pendulums coupled by elastic bands, driven at its first pendulum.

Chain(**parameters, precision='extended', integrator='classic', drive='held',
      ends='driven-free', max_angle_mode=False, threads=None)

The parameters are those of a setup file, named by its keys with '_' for '-':
pendulums, arm_length, cm_position, inertia, mass, spacing, prestression, dt,
friction, inner_radius, angular_velocity, max_angle (see soliton-run --help
for their units and defaults). Each takes a str, converted exactly as
soliton-run converts its text; an int; a float, its exact double value; or
an np.longdouble, its exact 80-bit value. A value soliton-run refuses raises
ValueError with its message.

precision: 'extended' (80-bit, the reference) or
'double' (vectorised, for long rows). integrator: 'classic', 'rkn4' or
'symplectic'. drive: 'held' or 'exact'. ends: what holds the two ends,
FIRST-LAST (FIRST driven, free or fixed; LAST free or fixed) or 'ring', as
soliton-run's --ends. threads: the threads every step of
the process is split over (the process-wide setting of soliton-run's
--threads); None keeps the current choice.

The chain advances through the same run as soliton-run: a fresh chain run for
n ticks gives soliton-run's course for --ticks n bit for bit. A call on a
chain whose run is under way in another thread raises RuntimeError ("busy");
Ctrl+C stops a run at the next step boundary with KeyboardInterrupt, the row
left at that step; floating-point faults raise FloatingPointError.

A chain is saved with save_state and put back with Chain.from_state, and
pickles as its state file, so multiprocessing pools take it. Any number of
chains of either precision live at once, each with its own row.)";

} // namespace

} // namespace soliton

PYBIND11_MODULE(_soliton, m)
{
    using namespace soliton;
    m.doc() = "The row of pendulums of soliton-run: its engines and analysis.";
    py::register_exception_translator(Translate);
    NamedTuples();
    m.attr("Tick") = NamedTuples().Tick;
    m.attr("Energies") = NamedTuples().Energies;
    m.attr("Kinks") = NamedTuples().Kinks;
    m.attr("Figure") = NamedTuples().Figure;
    m.attr("PARAMETERS") = py::cast(ParameterKeywords());

    py::class_<PyChain>(m, "Chain", ChainDoc)
        .def(py::init([](const py::kwargs& keywords) { return MakeChain(std::nullopt, keywords); }))
        .def_static(
            "from_setup",
            [](py::object path, const py::kwargs& keywords) { return MakeChain(PathText(path), keywords); },
            py::arg("path"),
            "The chain of a setup file saved by the window; keyword arguments as Chain's override it.")
        .def_static(
            "from_state",
            [](py::object path, py::object threads) { return new PyChain(StateOptions(PathText(path)), threads); },
            py::arg("path"), py::kw_only(), py::arg("threads") = py::none(),
            R"(The chain of a state file (save_state's, or soliton-run --save-state's), as
soliton-run --start-from puts it back: its parameters, precision, integrator,
drive and ends, its row, time, drive and front, and the drives again still to
come. It steps on exactly as the chain it was saved from would have. A file
that cannot be read raises ValueError naming it and the problem.)")
        .def(
            "save_state",
            [](const PyChain& chain, py::object path) {
                chain.Read();
                try {
                    WriteStateFile(PathText(path), chain.chain->State());
                } catch (const StateFileError& e) {
                    throw WriteError(e.what());
                }
            },
            py::arg("path"),
            "Writes the row's whole state to path as soliton-run --save-state does (a NumPy NPZ archive that "
            "np.load reads), replacing the file only once it is written whole; OSError says why it could not be.")
        .def(py::pickle(
            [](const PyChain& chain) {
                chain.Read();
                return py::bytes(FormatStateFile(chain.chain->State()));
            },
            [](const py::bytes& bytes) {
                return new PyChain(StateBytesOptions(std::string_view(bytes)), py::none());
            }))
        .def(
            "breather",
            [](PyChain& chain, py::object frequency, py::object x0, py::object v) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(
                    ParseStartOption("--breather", StartValues({{"frequency", frequency}, {"x0", x0}, {"v", v}})));
            },
            py::arg("frequency"), py::arg("x0"), py::arg("v") = 0,
            "Adds to the row the sine-Gordon breather of frequency rad/s (0 < frequency < omega0) centred x0 m "
            "along the row, moving at v m/s, as soliton-run's --breather W:X0:V.")
        .def(
            "normal_mode",
            [](PyChain& chain, py::object m, py::object amplitude) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(
                    ParseStartOption("--normal-mode", StartValues({{"m", m}, {"amplitude", amplitude}})));
            },
            py::arg("m"), py::arg("amplitude"),
            "Adds to the row normal mode m of its small waves, for the row's ends, its largest angle amplitude "
            "rad, as soliton-run's --normal-mode M:AMP.")
        .def(
            "wave_packet",
            [](PyChain& chain, py::object x0, py::object width, py::object k, py::object amplitude) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(ParseStartOption(
                    "--wave-packet",
                    StartValues({{"x0", x0}, {"width", width}, {"k", k}, {"amplitude", amplitude}})));
            },
            py::arg("x0"), py::arg("width"), py::arg("k"), py::arg("amplitude"),
            "Adds to the row a packet of small waves centred x0 m along the row, of Gaussian width m, "
            "wavenumber k rad/m and amplitude rad, as soliton-run's --wave-packet X0:WIDTH:K:AMP.")
        .def(
            "thermal",
            [](PyChain& chain, py::object kT, py::object seed) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(ParseStartOption("--thermal", StartValues({{"kT", kT}, {"seed", seed}})));
            },
            py::arg("kT"), py::arg("seed"),
            "Adds to every angular velocity a draw of the thermal row at k_B T = kT J from seed, as "
            "soliton-run's --thermal KT:SEED.")
        .def(
            "profile",
            [](PyChain& chain, py::object path) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(ParseStartOption("--profile", PathText(path)));
            },
            py::arg("path"),
            "Replaces the whole row with the profile in the CSV file at path (angle,angular_velocity per line), "
            "as soliton-run's --profile FILE.")
        .def(
            "step",
            [](PyChain& chain, py::object n) {
                CarryReleased(chain, StretchOf(py::none(), n, py::none()), {});
            },
            py::arg("n") = 1,
            "Takes n steps of dt, each as the window's Step command takes it (the front refreshed after it).")
        .def(
            "run",
            [](PyChain& chain, py::object ticks, py::object steps, py::object time, py::object onTick) {
                const Stretch stretch = StretchOf(ticks, steps, time);
                std::optional<Callback> callback;
                std::vector<Receiver*> extra;
                if (!onTick.is_none())
                    extra.push_back(&callback.emplace(chain, onTick, NamedTuples().Tick));
                CarryReleased(chain, stretch, extra);
            },
            py::kw_only(), py::arg("ticks") = py::none(), py::arg("steps") = py::none(),
            py::arg("time") = py::none(), py::arg("on_tick") = py::none(),
            R"(Runs the chain on from where it stands, as soliton-run runs it.

Exactly one of: ticks (of 300 steps, the front refreshed after every step once
the drive is off), steps (each as the Step command), or time (s, the simulated
time to reach: ticks until the row's time is within dt/2 of it; not a
duration). on_tick(tick), when given, is called after every tick or step with
a Tick named tuple (count, time, driving, front, kinetic, potential, spring,
total); the chain can be read from it. The GIL is released while the steps
run.)")
        .def_property_readonly(
            "time",
            [](const PyChain& chain) {
                chain.Read();
                return LongDouble(chain.chain->Model().Time());
            },
            "Simulated time since the row was built, s (np.longdouble).")
        .def_property_readonly(
            "driving",
            [](const PyChain& chain) {
                chain.Read();
                return chain.chain->Model().Driving();
            },
            "Whether the first pendulum is still driven.")
        .def_property_readonly(
            "front",
            [](const PyChain& chain) {
                chain.Read();
                return chain.chain->Model().Front();
            },
            "Index of the front pendulum, as the last front search left it.")
        .def_property_readonly(
            "pendulums",
            [](const PyChain& chain) { return chain.chain->Model().Count(); }, "Number of pendulums.")
        .def_property_readonly(
            "precision", [](const PyChain& chain) { return PrecisionName(chain.chain->Options().Precision); },
            "'extended' or 'double'.")
        .def_property_readonly(
            "integrator",
            [](const PyChain& chain) { return IntegratorName(chain.chain->Options().Method.Method); },
            "'classic', 'rkn4' or 'symplectic'.")
        .def_property_readonly(
            "drive", [](const PyChain& chain) { return DriveName(chain.chain->Options().Method.DriveMode); },
            "'held' or 'exact'.")
        .def_property_readonly(
            "ends", [](const PyChain& chain) { return EndsName(chain.chain->Model().CurrentEnds()); },
            "What holds the row's ends: 'driven-free' (the reference), 'free-fixed', ..., or 'ring'.")
        .def_property_readonly(
            "energies",
            [](const PyChain& chain) {
                chain.Read();
                const RowEnergies energies = EnergiesOf(chain.chain->Model());
                return NamedTuples().Energies(LongDouble(energies.Kinetic), LongDouble(energies.Potential),
                                              LongDouble(energies.Spring), LongDouble(energies.Total));
            },
            "The row's kinetic, potential (gravity) and spring (bands) energies and their total, J, as "
            "np.longdouble values, the total formed as soliton-run's course forms it.")
        .def_property_readonly(
            "angles",
            [](const PyChain& chain) -> py::object {
                chain.Read();
                if (chain.angles)
                    return chain.angles;
                return ReadLongRow(chain.chain->Model()).first;
            },
            R"(The angle of every pendulum, rad (0 hanging down).

Double engine: a read-only float64 array over a buffer that stays at one
address for the chain's life; it holds the row after every call that changes
it (copied once at the end of the call, never per integration step).
Extended engine: a new np.longdouble array holding the 80-bit values exactly.)")
        .def_property_readonly(
            "velocities",
            [](const PyChain& chain) -> py::object {
                chain.Read();
                if (chain.velocities)
                    return chain.velocities;
                return ReadLongRow(chain.chain->Model()).second;
            },
            "The angular velocity of every pendulum, rad/s; held as angles is.")
        .def(
            "set_state",
            [](PyChain& chain, py::object angles, py::object velocities) {
                const PyChain::Change change(chain);
                const auto phi = py::array_t<long double, py::array::c_style | py::array::forcecast>::ensure(angles);
                const auto omega =
                    py::array_t<long double, py::array::c_style | py::array::forcecast>::ensure(velocities);
                if (!phi || !omega || phi.ndim() != 1 || omega.ndim() != 1)
                    throw py::value_error("set_state takes two one-dimensional arrays of numbers");
                chain.chain->WriteRow(std::span<const long double>(phi.data(), static_cast<std::size_t>(phi.size())),
                                      std::span<const long double>(omega.data(), static_cast<std::size_t>(omega.size())));
            },
            py::arg("angles"), py::arg("velocities"),
            "Puts the whole row: every angle (rad) and angular velocity (rad/s), all or nothing; values the "
            "engine cannot hold raise ValueError.")
        .def(
            "place_kink",
            [](PyChain& chain, py::object x0, py::object v) {
                const PyChain::Change change(chain);
                chain.chain->PlaceKink(ParseKinkOption("--kink", ValueText("x0", x0) + ":" + ValueText("v", v)));
            },
            py::arg("x0"), py::arg("v"),
            "Adds to the row the moving kink of the continuum theory centred x0 m along the row, moving at v m/s, "
            "as soliton-run's --kink X0:V.")
        .def(
            "place_antikink",
            [](PyChain& chain, py::object x0, py::object v) {
                const PyChain::Change change(chain);
                chain.chain->PlaceKink(
                    ParseKinkOption("--antikink", ValueText("x0", x0) + ":" + ValueText("v", v)));
            },
            py::arg("x0"), py::arg("v"), "The same with the opposite twist, as --antikink X0:V.")
        .def(
            "drive_again",
            [](PyChain& chain) {
                const PyChain::Change change(chain);
                chain.chain->DriveAgain();
            },
            "Drives the first pendulum again once round from where it stands, as --drive-again-at does "
            "(full-turn mode only).")
        .def(
            "theory",
            [](const PyChain& chain) {
                chain.Read();
                const ChainParams& params = chain.chain->Options().Params;
                const ChainFigures figures = CharacteristicFigures(params);
                std::vector<FigureLine> lines = FigureLines(figures);
                try {
                    const std::vector<FigureLine> discrete = DiscreteKinkLines(DiscreteKinkOf(params), figures);
                    lines.insert(lines.end(), discrete.begin(), discrete.end());
                } catch (const std::runtime_error&) {
                    // A row too coarse for a static kink has the continuum's figures only.
                }
                py::dict result;
                for (const FigureLine& line : lines)
                    result[py::str(line.Name)] = NamedTuples().Figure(line.Value, line.Unit, line.Label, line.Formula);
                return result;
            },
            "The chain's characteristic figures, as soliton-run --theory lists them, and those of the row's own "
            "static kink: a dict of name to Figure(value, unit, label, formula).")
        .def(
            "kinks",
            [](const PyChain& chain) {
                chain.Read();
                const KinkReading& reading = chain.chain->Kinks();
                return NamedTuples().Kinks(Optional(reading.Position), Optional(reading.Speed),
                                           reading.Charge ? py::object(py::int_(*reading.Charge))
                                                          : py::object(py::none()),
                                           reading.NetCharge, reading.Crossings);
            },
            "The kink tracker's reading after the last tick or step run: the leading kink's position (m) and "
            "fitted speed (m/s; None until it can be fitted), its charge, the row's net charge and the number "
            "of crossings.")
        .def(
            "summary",
            [](const PyChain& chain) {
                chain.Read();
                const Summary summary = chain.chain->CurrentSummary();
                const std::vector<SummaryValue> values = SummaryValues(summary);
                const std::string header = SummaryHeader();
                py::dict result;
                std::size_t start = 0;
                for (const SummaryValue& value : values) {
                    const std::size_t comma = header.find(',', start);
                    const std::string name = header.substr(start, comma - start);
                    start = comma + 1;
                    py::object item = py::none();
                    if (const auto* number = std::get_if<long double>(&value))
                        item = LongDouble(*number);
                    else if (const auto* count = std::get_if<std::int32_t>(&value))
                        item = py::int_(*count);
                    else if (const auto* text = std::get_if<std::string>(&value))
                        item = py::str(*text);
                    result[py::str(name)] = item;
                }
                return result;
            },
            "The runner's summary row of everything run on the chain since it was built, as a dict of its "
            "columns (soliton-run summary): figures as np.longdouble, None where the run did not reach them.")
        .def(
            "_course",
            [](PyChain& chain, py::object ticks, py::object steps, py::object time, py::object every, bool kinks,
               bool state) {
                const Stretch stretch = StretchOf(ticks, steps, time);
                const std::int32_t count = EveryOf(every);
                RunPlan plan = PlanOf(chain.chain->Options());
                plan.Mode = stretch.Mode;
                plan.Length = stretch.Length;
                plan.EndTime = stretch.EndTime;
                CourseRows rows;
                CourseRecorder recorder(plan, count, kinks, state, rows);
                CarryReleased(chain, stretch, {&recorder});
                return CourseArray(rows, stretch.Mode, kinks, state, chain.chain->Model().Count());
            },
            py::kw_only(), py::arg("ticks") = py::none(), py::arg("steps") = py::none(),
            py::arg("time") = py::none(), py::arg("every") = 1, py::arg("kinks") = false, py::arg("state") = false)
        .def(
            "space_time_map",
            [](PyChain& chain, py::object ticks, py::object steps, py::object time, py::object every,
               py::object columns) {
                const Stretch stretch = StretchOf(ticks, steps, time);
                const std::int32_t count = EveryOf(every);
                const std::int32_t most = CountValue("columns", ValueText("columns", columns), 1);
                RunPlan plan = PlanOf(chain.chain->Options());
                plan.Mode = stretch.Mode;
                plan.Length = stretch.Length;
                plan.EndTime = stretch.EndTime;
                MapRecorder map(plan, count, most);
                CarryReleased(chain, stretch, {&map});
                const auto lines = static_cast<py::ssize_t>(map.Lines());
                py::array_t<std::uint8_t> image(
                    {lines, static_cast<py::ssize_t>(map.Binning().Columns()), py::ssize_t{3}});
                std::uint8_t* pixel = image.mutable_data();
                for (const std::uint8_t index : map.Indices()) {
                    const std::uint32_t colour = CyclicPalette()[index];
                    *pixel++ = static_cast<std::uint8_t>(colour >> 16);
                    *pixel++ = static_cast<std::uint8_t>(colour >> 8);
                    *pixel++ = static_cast<std::uint8_t>(colour);
                }
                return image;
            },
            py::kw_only(), py::arg("ticks") = py::none(), py::arg("steps") = py::none(),
            py::arg("time") = py::none(), py::arg("every") = 1, py::arg("columns") = 4096,
            R"(Runs the chain on as run() does and returns its space-time map, as soliton-run --map draws it.

One line per row a course with the same every= keeps (the first, every
every-th and the last), the row binned into at most columns columns (each
showing its pendulum furthest from hanging down) and coloured on the cyclic
colour map: an array of shape (lines, columns, 3) of RGB bytes, time going
down, ready for matplotlib's imshow.)")
        .def("__repr__", [](const PyChain& chain) { return chain.description; });

    m.def(
        "threads", [] { return ModelThreadsAutomatic() ? 0 : ModelThreads(); },
        "The threads every step of the process is split over, as Chain(threads=...) last set them; 0 for the "
        "automatic choice (every core where that is measured to be faster than one thread).");
    m.def(
        "_course_csv",
        [](const py::object& array, const py::object& file, bool exact, bool steps, bool kinks, bool state,
           std::int32_t pendulums) {
            const std::string path = PathText(file);
            const Advance mode = steps ? Advance::Steps : Advance::Ticks;
            const std::string bytes = CourseCsv(CourseRowsOf(array, mode, kinks, state, pendulums), mode, exact,
                                                kinks, state, pendulums);
            try {
                WriteWholeFile(path, bytes);
            } catch (const WriteError& e) {
                throw WriteError("Cannot write the course to " + Quoted(path) + ": " + e.what());
            }
        },
        py::arg("array"), py::arg("path"), py::arg("exact"), py::arg("steps"), py::arg("kinks"), py::arg("state"),
        py::arg("pendulums"));
}
