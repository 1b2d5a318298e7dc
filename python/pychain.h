#pragma once

// The chain as Python holds it, the calls that run it, and what the
// module's calls share: its named tuples and its translation of errors.

#include "model/engine.h"
#include "model/threads.h"
#include "python/scriptchain.h"
#include "python/values.h"
#include "run/receiver.h"
#include "runner/optionerror.h"
#include "runner/options.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace soliton {

namespace py = pybind11;

std::string Describe(const RunOptions& options);

// Raised for a call on a chain whose run is under way in another call.
[[noreturn]] void Busy();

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

// Raises ValueError for a stretch to a simulated time the chain has passed.
void CheckReachable(const PyChain& chain, const Stretch& stretch);

// Runs stretch on chain with the GIL released, extra receivers following it.
// In the main thread SIGINT and SIGTERM stop the run at the next step
// boundary, then reach Python's own handlers as if they had just come: Ctrl+C
// raises KeyboardInterrupt with the row left at that step.
void CarryReleased(PyChain& chain, const Stretch& stretch, std::vector<Receiver*> extra);

// The row of an extended engine as np.longdouble arrays, copied whole.
std::pair<py::array_t<long double>, py::array_t<long double>> ReadLongRow(const Engine& engine);

// The named tuples the module hands out, made once at import.
struct Types {
    py::object Tick;
    py::object Energies;
    py::object Kinks;
    py::object Figure;
};

Types& NamedTuples();

// The translation of the run's and the files' errors to Python's exceptions.
void Translate(std::exception_ptr thrown);

// A chain of Chain() or Chain.from_setup(): its keywords sorted into the
// parameters and the choices.
PyChain* MakeChain(const std::optional<std::string>& setup, const py::kwargs& keywords);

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
