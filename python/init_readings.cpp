// A chain's theory, kinks and summary.

#include "python/bindings.h"

#include "analysis/discretekink.h"
#include "analysis/theory.h"
#include "study/summary.h"

#include <pybind11/stl.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace soliton {

// Adds theory, kinks and summary to Chain; each of them calls Read before reading the chain.
void init_readings(py::class_<PyChain>& chainClass)
{
    chainClass
        .def(
            "theory",
            [](const PyChain& chain) {
                chain.Read();
                const ChainParams& params = chain.chain->Options().Params;
                // The continuum figures come first, and the discrete kink's lines follow when
                // DiscreteKinkOf succeeds.
                const ChainFigures figures = CharacteristicFigures(params);
                std::vector<FigureLine> lines = FigureLines(figures);
                try {
                    // Lines are appended only after the whole discrete vector is built, so a throw
                    // leaves lines as it was.
                    const std::vector<FigureLine> discrete = DiscreteKinkLines(DiscreteKinkOf(params), figures);
                    lines.insert(lines.end(), discrete.begin(), discrete.end());
                } catch (const std::runtime_error&) {
                    // A row too coarse for a static kink has the continuum's figures only.
                }
                py::dict result;
                // A later line with the same Name replaces an earlier one in the dict.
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
                // Charge is optional and becomes None when it is empty, while NetCharge and
                // Crossings are passed on as they are.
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
                // The values come in the header's column order, so each one takes the next
                // comma-separated header name.
                const std::vector<SummaryValue> values = SummaryValues(summary);
                const std::string header = SummaryHeader();
                py::dict result;
                std::size_t start = 0;
                for (const SummaryValue& value : values) {
                    // For the last column find returns npos, and substr then takes the rest of the
                    // header, so that name comes out whole.
                    const std::size_t comma = header.find(',', start);
                    const std::string name = header.substr(start, comma - start);
                    start = comma + 1;
                    // A value of any other alternative stays None.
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
            "columns (soliton-run summary): figures as np.longdouble, None where the run did not reach them.");
}

} // namespace soliton
