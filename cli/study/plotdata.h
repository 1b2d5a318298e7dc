#pragma once

#include <string>
#include <utility>
#include <vector>

namespace soliton {

// One line of a plot: its points in the order of x.
struct PlotLine {
    std::string Label; // the values of the other sweeps, "" when there are none
    std::vector<std::pair<double, double>> Points;
};

// What a study's plot shows.
struct PlotData {
    std::string Title;
    std::string XTitle; // the first sweep's parameter, with its unit
    std::string YTitle; // the column, with its unit
    std::vector<PlotLine> Lines;
};

} // namespace soliton
