/*
 * Implements what the Python bindings share around a PyChain: its printed description, the busy
 * and reachability checks, running a stretch with the GIL released and signals honoured, copying
 * an extended row into NumPy arrays, the named tuple types, the mapping of C++ errors to Python
 * exceptions, and building a chain from keyword arguments. CarryReleased is the path a stretch
 * takes. It checks the target time, takes the Change guard and records the running thread so the
 * run's own callback may read. It then releases the GIL, carries the stretch on the script chain
 * and replays any signal that stopped it.
 */
#include "python/pychain.h"

#include "model/fpfault.h"
#include "files/csvwriter.h"
#include "files/wholefile.h"
#include "run/run.h"
#include "runner/interruption.h"
#include "run/plan.h"
#include "state/statefile.h"
#include "study/studyparameters.h"
#include "text/numbertext.h"

#include <csignal>
#include <sstream>
#include <stdexcept>

namespace soliton {

// Builds the repr text. Count, precision, integrator and drive are always shown; ends appear only
// when they differ from DefaultEnds, and setup only when a setup file was named.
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


void CheckReachable(const PyChain& chain, const Stretch& stretch)
{
    // A count of ticks or steps is not checked; only a target time can already lie behind the
    // chain.
    if (stretch.Mode != Advance::Time)
        return;
    const long double now = chain.chain->Model().Time();
    // Before the chain's time by more than the half step the run's own rule
    // takes for reached.
    if (!TimeReached(now, chain.chain->Options().Params.Dt, stretch.EndTime))
        throw py::value_error("time=" + ShortestText(stretch.EndTime) + " s is before the chain's time, " +
                              ShortestText(now) +
                              " s: time= is the simulated time to reach, not a duration (use ticks= or steps= "
                              "to run on by a count)");
}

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
    CheckReachable(chain, stretch);
    const PyChain::Change change(chain);
    // This is recorded under the guard so that Read lets the run's own callback, on this same
    // thread, read the row between ticks.
    chain.runner = std::this_thread::get_id();
    int interrupted = 0;
    {
        std::optional<Interruption> interruption;
        StepInterruptionCheck check;
        // Importing threading needs the GIL, so this test must come before the release below. Only
        // the main thread gets signals, so only there is the Interruption set up and the step
        // check added to the receivers.
        if (InMainThread()) {
            interruption.emplace();
            extra.push_back(&check);
        }
        // Declared last in the block, it is destroyed first, so the GIL is held again before the
        // Interruption and the step check end.
        const py::gil_scoped_release released;
        try {
            chain.Script().Carry(stretch, extra);
        } catch (const RunInterrupted& e) {
            // The interruption is not rethrown. The row stays at the step where the run stopped,
            // and the signal number is kept to raise once the GIL is back.
            interrupted = e.Signal();
        }
    }
    if (interrupted != 0) {
        // Raising the signal again lets Python's handler record it. PyErr_CheckSignals then runs
        // the Python handler; for SIGINT that raises KeyboardInterrupt, which error_already_set
        // carries back through pybind11.
        std::raise(interrupted);
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();
    }
}

// The row of an extended engine as np.longdouble arrays, copied whole.
std::pair<py::array_t<long double>, py::array_t<long double>> ReadLongRow(const Engine& engine)
{
    // Both arrays are allocated at the engine's count and filled by one ReadRow call, so Python
    // holds a copy that later steps do not change.
    const auto n = static_cast<py::ssize_t>(engine.Count());
    py::array_t<long double> angles(n);
    py::array_t<long double> velocities(n);
    engine.ReadRow(std::span<long double>(angles.mutable_data(), static_cast<std::size_t>(n)),
                   std::span<long double>(velocities.mutable_data(), static_cast<std::size_t>(n)));
    return {angles, velocities};
}


Types& NamedTuples()
{
    // The types are built on the first call and never deleted, so they stay alive for the process.
    // The module makes this call at import.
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

void Translate(std::exception_ptr thrown)
{
    // A null pointer is ignored. Any exception not listed below escapes this function and goes on
    // to pybind11's other translators.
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
    // Six keywords choose how the chain is built. Every other keyword, known or not, is passed on
    // in parameters for ChainOptions.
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
    // The new chain is handed to pybind11 to own. threads goes to the PyChain constructor, which
    // applies it only after the chain is built.
    return new PyChain(ChainOptions(setup, parameters, precision, integrator, drive, ends, maxAngle), threads);
}

} // namespace soliton
