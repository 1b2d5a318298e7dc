// What a sweep's plot draws: a column against the first swept parameter, one
// line per combination of the other sweeps' values.

#include "study/plotrows.h"
#include "study/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace soliton;

namespace {

// The row of set with angular-velocity and friction as given and
// final-energy, or an empty field where energy is empty.
SetRow Row(std::int64_t set, const std::string& velocity, const std::string& friction, const std::string& energy)
{
    const std::vector<std::string> header = CsvFields("set," + SummaryHeader());
    std::string line;
    for (const std::string& column : header) {
        std::string field;
        if (column == "set")
            field = std::to_string(set);
        else if (column == "angular-velocity")
            field = velocity;
        else if (column == "friction")
            field = friction;
        else if (column == "final-energy")
            field = energy;
        else if (column == "ended")
            field = "\"Overflow, or not\"";
        line += (line.empty() ? "" : ",") + field;
    }
    return {set, line};
}

TEST(PlotRows, DrawOneLinePerCombinationOfTheOtherSweeps)
{
    const Grid grid({ParseSweep("angular-velocity=1,2,3"), ParseSweep("friction=0,0.1")});
    // Sets 1 to 6 out of order; set 5's figure is empty and set 4 is missing.
    const std::vector<SetRow> rows = {Row(6, "3", "0.1", "36"), Row(1, "1", "0", "10"), Row(3, "2", "0", "20"),
                                      Row(2, "1", "0.1", "16"), Row(5, "3", "0", "")};
    const PlotData plot = StudyPlotData(grid, "final-energy", rows);
    EXPECT_EQ(plot.Title, "final-energy against angular-velocity");
    EXPECT_EQ(plot.XTitle, "angular-velocity (s^-1)");
    EXPECT_EQ(plot.YTitle, "final-energy (J)");
    ASSERT_EQ(plot.Lines.size(), 2u);
    EXPECT_EQ(plot.Lines[0].Label, "friction = 0");
    EXPECT_EQ(plot.Lines[0].Points, (std::vector<std::pair<double, double>>{{1, 10}, {2, 20}}));
    EXPECT_EQ(plot.Lines[1].Label, "friction = 0.1");
    EXPECT_EQ(plot.Lines[1].Points, (std::vector<std::pair<double, double>>{{1, 16}, {3, 36}}));
}

TEST(PlotRows, OfOneSweepDrawOneUnlabelledLine)
{
    const Grid grid({ParseSweep("angular-velocity=1,2")});
    const PlotData plot = StudyPlotData(grid, "friction", {Row(2, "2", "0.5", ""), Row(1, "1", "0.25", "")});
    ASSERT_EQ(plot.Lines.size(), 1u);
    EXPECT_EQ(plot.Lines[0].Label, "");
    EXPECT_EQ(plot.Lines[0].Points, (std::vector<std::pair<double, double>>{{1, 0.25}, {2, 0.5}}));
    EXPECT_EQ(plot.YTitle, "friction");
    EXPECT_THROW(StudyPlotData(grid, "speed", {}), std::invalid_argument);
}

} // namespace
