// The extension module of the soliton package: the row of pendulums, its two
// engines and its analysis for Python, through the same run as soliton-run.
// Each part of its bindings is in its own file (python/bindings.h).

#include "python/bindings.h"
#include "python/keywords.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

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

    py::class_<PyChain> chainClass = init_chain(m);
    init_starts(chainClass);
    init_readings(chainClass);
    init_course(m, chainClass);
}
