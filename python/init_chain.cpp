// The class Chain: its making, saving, running and row.

#include "python/bindings.h"

#include "model/rowenergies.h"
#include "python/keywords.h"
#include "state/statefile.h"
#include "files/wholefile.h"

#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace soliton {

namespace {

// The class docstring sits in an unnamed namespace, so the text stays private to this file.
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

// Defines the Chain class with its making, saving, running and row access, plus the module's
// threads(). The class handle is returned so that the other init functions can add their methods
// to the same class.
py::class_<PyChain> init_chain(py::module_& m)
{
    py::class_<PyChain> chainClass(m, "Chain", ChainDoc);
    // The constructor and from_setup both go through MakeChain and differ only in whether a setup
    // path is given. from_state returns a new PyChain pointer, which pybind11 takes ownership of.
    chainClass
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
                // Read is called before State() is taken, as every getter of the row's changing
                // state does here; the count and option getters below do not call it.
                chain.Read();
                try {
                    WriteStateFile(PathText(path), chain.chain->State());
                } catch (const StateFileError& e) {
                    // A StateFileError from the writer is thrown again as WriteError with the same
                    // message.
                    throw WriteError(e.what());
                }
            },
            py::arg("path"),
            "Writes the row's whole state to path as soliton-run --save-state does (a NumPy NPZ archive that "
            "np.load reads), replacing the file only once it is written whole; OSError says why it could not be.")
        .def(py::pickle(
            [](const PyChain& chain) {
                // Pickling stores the bytes a state file holds, so unpickling rebuilds the chain
                // the way from_state would from a file.
                chain.Read();
                return py::bytes(FormatStateFile(chain.chain->State()));
            },
            [](const py::bytes& bytes) {
                // Threads are passed as None when unpickling, so the receiving process keeps its
                // current thread setting.
                return new PyChain(StateBytesOptions(std::string_view(bytes)), py::none());
            }))
        .def(
            "step",
            [](PyChain& chain, py::object n) {
                // n becomes the step count of a Stretch; ticks and time stay None, and no extra
                // receivers are attached.
                CarryReleased(chain, StretchOf(py::none(), n, py::none()), {});
            },
            py::arg("n") = 1,
            "Takes n steps of dt, each as the window's Step command takes it (the front refreshed after it).")
        .def(
            "run",
            [](PyChain& chain, py::object ticks, py::object steps, py::object time, py::object onTick) {
                // StretchOf turns the three keywords into the stretch to run; the docstring
                // requires exactly one of them.
                const Stretch stretch = StretchOf(ticks, steps, time);
                // The Callback lives in this scope, so its address in extra stays valid for the
                // whole of CarryReleased. Without on_tick the list stays empty.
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
duration: a time the chain has passed raises ValueError). on_tick(tick), when given, is called after every tick or step with
a Tick named tuple (count, time, driving, front, kinetic, potential, spring,
total); the chain can be read from it. The GIL is released while the steps
run.)")
        .def_property_readonly(
            "time",
            [](const PyChain& chain) {
                chain.Read();
                // The time is handed back through LongDouble, so the extended value is kept.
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
                // This is the index stored by the last front search, not a new search.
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
            "parameters",
            [](const PyChain& chain) {
                // Each keyword from ParameterValues gives a LongDouble when it has a value. A
                // keyword without a value is given the integer count, which the docstring names as
                // pendulums.
                const ChainParams& params = chain.chain->Model().Params();
                py::dict values;
                for (const KeywordValue& value : ParameterValues(params))
                    values[py::str(value.Keyword)] =
                        value.Value ? LongDouble(*value.Value) : py::object(py::int_(params.Count));
                // max_angle_mode is a flag, not one of the ParameterValues entries, so it is added
                // separately.
                values["max_angle_mode"] = py::bool_(params.UseMaxAngle);
                // types.MappingProxyType wraps the dict so that Python code cannot change the
                // result.
                return py::module_::import("types").attr("MappingProxyType")(values);
            },
            "The chain's parameters as its run uses them, read-only: each keyword of Chain() (pendulums an int, "
            "the others np.longdouble in their units) and max_angle_mode.")
        .def(
            "positions",
            [](const PyChain& chain) {
                const ChainParams& params = chain.chain->Model().Params();
                // There is one long double per pendulum: i times the spacing. With a spacing of
                // 0.05, pendulum 4 sits at 0.2.
                py::array_t<long double> x(params.Count);
                long double* out = x.mutable_data();
                for (std::int32_t i = 0; i < params.Count; ++i)
                    out[i] = i * params.Spacing;
                return x;
            },
            "Each pendulum's place along the axis, m (np.longdouble): i times the spacing for pendulum i, the "
            "x that kinks, breathers and packets are placed at.")
        .def_property_readonly(
            "energies",
            [](const PyChain& chain) {
                chain.Read();
                // EnergiesOf computes the row's energies, and each of the four goes back as
                // np.longdouble inside the Energies named tuple.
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
                // When angles is set, the chain's standing array is returned as it is. Otherwise
                // ReadLongRow builds a fresh pair of extended arrays, and the first of the pair
                // holds the angles.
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
                // This makes the same choice as angles, using the second array of ReadLongRow's
                // pair.
                if (chain.velocities)
                    return chain.velocities;
                return ReadLongRow(chain.chain->Model()).second;
            },
            "The angular velocity of every pendulum, rad/s; held as angles is.")
        .def(
            "set_state",
            [](PyChain& chain, py::object angles, py::object velocities) {
                // The Change object lives until the lambda returns, so it covers the checks and
                // WriteRow alike.
                const PyChain::Change change(chain);
                // forcecast converts any numeric array to long double. ensure yields an empty
                // handle when it cannot, and the next check turns that into ValueError.
                const auto phi = py::array_t<long double, py::array::c_style | py::array::forcecast>::ensure(angles);
                const auto omega =
                    py::array_t<long double, py::array::c_style | py::array::forcecast>::ensure(velocities);
                if (!phi || !omega || phi.ndim() != 1 || omega.ndim() != 1)
                    throw py::value_error("set_state takes two one-dimensional arrays of numbers");
                // The first non-finite value stops the call, naming the array and the index, such
                // as angles[2] for the third angle, before anything is written.
                const auto finite = [](const char* name, const auto& values) {
                    for (py::ssize_t j = 0; j < values.size(); ++j)
                        if (!std::isfinite(values.data()[j]))
                            throw py::value_error(std::string("set_state: ") + name + "[" + std::to_string(j) +
                                                  "] is " + ExactText(values.data()[j]) +
                                                  "; the row takes finite numbers only");
                };
                finite("angles", phi);
                finite("velocities", omega);
                // Only finite one-dimensional arrays reach WriteRow; their lengths are passed on
                // as they stand.
                chain.chain->WriteRow(std::span<const long double>(phi.data(), static_cast<std::size_t>(phi.size())),
                                      std::span<const long double>(omega.data(), static_cast<std::size_t>(omega.size())));
            },
            py::arg("angles"), py::arg("velocities"),
            "Puts the whole row: every angle (rad) and angular velocity (rad/s), all or nothing; NaN, "
            "infinities and values the engine cannot hold raise ValueError.")
        .def("__repr__", [](const PyChain& chain) { return chain.description; });

    // threads() reports 0 while the automatic choice is on, and otherwise the count ModelThreads
    // holds.
    m.def(
        "threads", [] { return ModelThreadsAutomatic() ? 0 : ModelThreads(); },
        "The threads every step of the process is split over, as Chain(threads=...) last set them; 0 for the "
        "automatic choice (every core where that is measured to be faster than one thread).");
    // Returned so that init_starts, init_readings and init_course can extend the same class.
    return chainClass;
}

} // namespace soliton
