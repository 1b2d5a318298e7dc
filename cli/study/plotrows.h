#pragma once

#include "study/grid.h"
#include "study/plotdata.h"
#include "study/summaryfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// Column yColumn of the rows of a study over grid against the first sweep's
// parameter, one line per combination of the other sweeps' values (in set
// order). A row whose field is empty or not a number leaves its point out.
// rows are those of the study's output, in any order; a set may be missing.
// Throws std::invalid_argument for a yColumn the summary does not have.
PlotData StudyPlotData(const Grid& grid, std::string_view yColumn, const std::vector<SetRow>& rows);

// "angular-velocity (s^-1)", or the bare name of a column without a unit.
std::string ColumnTitle(std::string_view column);

} // namespace soliton
