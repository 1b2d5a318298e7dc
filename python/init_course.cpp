// A chain's course and space-time map, and the course's CSV written from
// its array.

#include "python/bindings.h"

#include "analysis/colourmap.h"
#include "files/wholefile.h"
#include "python/course.h"
#include "text/numbertext.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace soliton {

namespace {

// The course of rows as a structured array with the CSV's columns.
py::object CourseArray(const CourseRows& rows, Advance mode, bool kinks, bool state, std::int32_t pendulums)
{
    // Builds a NumPy structured dtype field by field, in the CSV's column order, then fills a
    // zeroed array that holds one record per sample.
    const py::module_ numpy = py::module_::import("numpy");
    py::list fields;
    const auto field = [&fields](const char* name, const char* type) { fields.append(py::make_tuple(name, type)); };
    field("run", "i4");
    // The count column is named step or tick after the stretch's mode, and CourseRowsOf must be
    // given the same mode to find it.
    field(mode == Advance::Steps ? "step" : "tick", "i4");
    // 'g' is NumPy's long double, so time and the energies keep their extended values.
    field("time", "g");
    field("driving", "?");
    field("front", "i4");
    field("kinetic", "g");
    field("potential", "g");
    field("spring", "g");
    field("total", "g");
    if (kinks) {
        // Kink columns exist only with kinks: position and speed are doubles, and charge is a
        // 32-bit int.
        field("kink_position", "f8");
        field("kink_speed", "f8");
        field("charge", "i4");
    }
    if (state) {
        // phi and omega are subarray fields of pendulums values each, so one record holds a whole
        // row.
        fields.append(py::make_tuple("phi", "g", py::make_tuple(pendulums)));
        fields.append(py::make_tuple("omega", "g", py::make_tuple(pendulums)));
    }
    // zeros leaves every field at 0 until its column is written below.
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
    // Driving goes through uint8 because std::vector<bool> packs bits and has no data() pointer to
    // build an array from.
    column("driving", [](const Sample& s) { return std::uint8_t{s.Driving}; });
    column("front", [](const Sample& s) { return s.Front; });
    column("kinetic", [](const Sample& s) { return s.Kinetic; });
    column("potential", [](const Sample& s) { return s.Potential; });
    column("spring", [](const Sample& s) { return s.Spring; });
    column("total", [](const Sample& s) { return s.Total; });
    if (kinks) {
        // An empty optional becomes NaN, which CourseRowsOf reads back as empty.
        const auto optional = [](const std::optional<double>& value) { return value ? *value : std::nan(""); };
        column("kink_position", [&](const Sample& s) { return optional(s.KinkPosition); });
        column("kink_speed", [&](const Sample& s) { return optional(s.KinkSpeed); });
        column("charge", [](const Sample& s) { return std::int32_t{s.Charge}; });
    }
    // With no samples the empty, zeroed state fields stay as they are; otherwise the flat state
    // vectors are given a rows-by-pendulums shape.
    if (state && !rows.Samples.empty()) {
        const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(rows.Samples.size()), pendulums};
        // Angles holds Samples.size() x pendulums values in row order, which matches the shape
        // given here.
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
    // forcecast converts the field to T. A subarray field such as phi yields rows x pendulums
    // values, so size must be the total count expected.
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
    // There is one sample per record, and each column is read into the matching Sample member in
    // turn.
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
        // NaN marks a missing reading, so such rows keep an empty optional. An empty optional
        // written as NaN by CourseArray therefore comes back empty.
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
        // The state arrays must hold n x pendulums values; 3 rows of 10 pendulums need 30 angles
        // and 30 velocities.
        const auto size = n * static_cast<std::size_t>(pendulums);
        const auto angles = CourseColumn<long double>(array, "phi", size);
        const auto velocities = CourseColumn<long double>(array, "omega", size);
        rows.Angles.assign(angles.data(), angles.data() + size);
        rows.Velocities.assign(velocities.data(), velocities.data() + size);
    }
    return rows;
}

} // namespace

void init_course(py::module_& m, py::class_<PyChain>& chainClass)
{
    chainClass
        .def(
            "_course",
            [](PyChain& chain, py::object ticks, py::object steps, py::object time, py::object every, bool kinks,
               bool state) {
                // The plan comes from the chain's options, with mode, length and end time replaced
                // by this stretch's. This makes the recorder's last-sample test match the run
                // about to start.
                const Stretch stretch = StretchOf(ticks, steps, time);
                const std::int32_t count = EveryOf(every);
                RunPlan plan = PlanOf(chain.chain->Options());
                plan.Mode = stretch.Mode;
                plan.Length = stretch.Length;
                plan.EndTime = stretch.EndTime;
                CourseRows rows;
                // The recorder fills rows during CarryReleased, and both live in this lambda's
                // scope.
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
                // The map uses the same stretch and every as _course, so its lines are the rows a
                // course would keep.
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
                    // Each palette entry is packed as 0xRRGGBB: 0x336699 gives bytes 0x33, 0x66
                    // and 0x99, since each cast keeps only the low 8 bits of its shift.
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
down, ready for matplotlib's imshow.)");

    m.def(
        "_course_csv",
        [](const py::object& array, const py::object& file, bool exact, bool steps, bool kinks, bool state,
           std::int32_t pendulums) {
            // The path is read first, and the whole CSV is built in memory before the file is
            // touched.
            const std::string path = PathText(file);
            const Advance mode = steps ? Advance::Steps : Advance::Ticks;
            const std::string bytes = CourseCsv(CourseRowsOf(array, mode, kinks, state, pendulums), mode, exact,
                                                kinks, state, pendulums);
            try {
                WriteWholeFile(path, bytes);
            } catch (const WriteError& e) {
                // A failed write is thrown again with the target path quoted in front of the
                // reason.
                throw WriteError("Cannot write the course to " + Quoted(path) + ": " + e.what());
            }
        },
        py::arg("array"), py::arg("path"), py::arg("exact"), py::arg("steps"), py::arg("kinks"), py::arg("state"),
        py::arg("pendulums"));
}

} // namespace soliton
