/*
 * Turns a study's summary rows into plot lines, with the first sweep's parameter on x, a chosen
 * summary column on y, and one line per combination of the remaining sweeps' values. Column
 * positions come from the header "set," plus the summary header, so each row's fields are read by
 * index. Axis titles take units from the study parameters or summary columns. Rows are grouped by
 * set number modulo the count of combinations, sorted by set within each group, and labelled with
 * the other sweeps' values.
 */
#include "study/plotrows.h"

#include "study/studyparameters.h"
#include "study/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace soliton {

namespace {

// The index of column among the fields of a study's row ("set" first).
std::size_t FieldIndex(std::string_view column)
{
    // The leading "set" stands for the set number a sweep's rows carry before the summary fields,
    // so these indices line up with CsvFields of a row's line.
    const std::vector<std::string> header = CsvFields("set," + SummaryHeader());
    const auto at = std::find(header.begin(), header.end(), column);
    if (at == header.end())
        throw std::invalid_argument("The summary has no column '" + std::string(column) + "'");
    return static_cast<std::size_t>(at - header.begin());
}

bool Number(const std::string& field, double& value)
{
    // An empty field is a figure the run did not reach, so it gives no point.
    if (field.empty())
        return false;
    char* end = nullptr;
    value = static_cast<double>(std::strtold(field.c_str(), &end));
    // The whole field must be read and the value must be finite, so trailing text, "nan" or "inf"
    // leave the point out.
    return *end == '\0' && std::isfinite(value);
}

} // namespace

std::string ColumnTitle(std::string_view column)
{
    std::string_view unit;
    // A summary column's unit is looked up after this, so it wins over a parameter's unit when
    // both share the name.
    if (const StudyParameter* parameter = FindStudyParameter(column))
        unit = parameter->Unit;
    for (const SummaryColumn& c : SummaryColumns())
        if (c.Name == column)
            unit = c.Unit;
    return unit.empty() ? std::string(column) : std::string(column) + " (" + std::string(unit) + ")";
}

PlotData StudyPlotData(const Grid& grid, std::string_view yColumn, const std::vector<SetRow>& rows)
{
    const Sweep& first = grid.Sweeps().front();
    const std::size_t xField = FieldIndex(first.Name);
    const std::size_t yField = FieldIndex(yColumn);

    PlotData plot;
    plot.XTitle = ColumnTitle(first.Name);
    plot.YTitle = ColumnTitle(yColumn);
    plot.Title = std::string(yColumn) + " against " + std::string(first.Name);

    // The sets that share the values of the other sweeps are those equal
    // modulo the number of such combinations.
    const std::int64_t combinations = grid.Count() / static_cast<std::int64_t>(first.Values.size());
    std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::pair<double, double>>>> points;
    for (const SetRow& row : rows) {
        const std::vector<std::string> fields = CsvFields(row.Line);
        double x = 0;
        double y = 0;
        // The size check keeps a short or malformed line from being indexed past its end.
        if (fields.size() > std::max(xField, yField) && Number(fields[xField], x) && Number(fields[yField], y))
            points[(row.Set - 1) % combinations].push_back({row.Set, {x, y}});
    }

    for (auto& [combination, setPoints] : points) {
        // The pairs sort by set number first, so points follow the first sweep's value order
        // rather than their x.
        std::sort(setPoints.begin(), setPoints.end());
        PlotLine& line = plot.Lines.emplace_back();
        // combination + 1 is the first set of the group, whose indices for the other sweeps are
        // shared by every set in it.
        const std::vector<std::size_t> indices = grid.ValueIndices(combination + 1);
        // Starting at 1 skips the first sweep, which is the x axis; with a single sweep the label
        // stays empty.
        for (std::size_t i = 1; i < indices.size(); ++i) {
            const Sweep& sweep = grid.Sweeps()[i];
            line.Label += (i > 1 ? ", " : "") + std::string(sweep.Name) + " = " + sweep.Values[indices[i]];
        }
        for (const auto& point : setPoints)
            line.Points.push_back(point.second);
    }
    return plot;
}

} // namespace soliton
