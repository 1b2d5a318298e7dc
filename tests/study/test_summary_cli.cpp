// soliton-run --summary: one row that agrees with the course the same run
// writes, column by column.

#include "csvtable.h"
#include "process.h"
#include "summary.h"
#include "summaryfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The summary's one row, by column.
std::map<std::string, std::string> SummaryOf(const Finished& done)
{
    // The header is the text up to the first line break, and the rest must be exactly one row: it
    // ends with a line break and has no other, since its only '\n' is its last character.
    const std::size_t headerEnd = done.Out.find('\n');
    EXPECT_EQ(done.Out.substr(0, headerEnd), SummaryHeader());
    const std::string row = done.Out.substr(headerEnd + 1);
    EXPECT_TRUE(row.ends_with("\n") && row.find('\n') == row.size() - 1) << "one row: " << done.Out;
    const std::vector<std::string> names = CsvFields(SummaryHeader());
    const std::vector<std::string> fields = CsvFields(row.substr(0, row.size() - 1));
    EXPECT_EQ(fields.size(), names.size());
    std::map<std::string, std::string> columns;
    // Pairing stops at the shorter list, so a row wider or narrower than the header, already
    // reported by the check above, cannot read past either vector.
    for (std::size_t i = 0; i < std::min(names.size(), fields.size()); ++i)
        columns[names[i]] = fields[i];
    return columns;
}

// strtold is given no end pointer, so trailing text is ignored and an unparsable field reads as 0;
// only an empty field is flagged here.
long double Value(const std::string& field)
{
    EXPECT_FALSE(field.empty());
    return std::strtold(field.c_str(), nullptr);
}

struct CourseCase {
    const char* Name;
    std::vector<std::string> Args; // a run whose drive ends well before its end
};

class SummaryOfACourse : public testing::TestWithParam<CourseCase> {};

TEST_P(SummaryOfACourse, AgreesWithTheCourseBitForBit)
{
    std::vector<std::string> args = GetParam().Args;
    // Both runs share these arguments and the second only adds --summary, so the summary is
    // checked against the course of an otherwise identical run.
    args.insert(args.end(), {"--pendulums", "6", "--exact"});
    const Finished course = RunSoliton(args);
    ASSERT_EQ(course.Status, 0) << course.Err;
    args.push_back("--summary");
    const Finished summed = RunSoliton(args);
    ASSERT_EQ(summed.Status, 0) << summed.Err;
    EXPECT_EQ(summed.Err, "");

    const CsvTable table = ReadCsv(course.Out);
    const std::vector<long double>& last = table.Rows.back();
    std::map<std::string, std::string> summary = SummaryOf(summed);
    EXPECT_EQ(summary["pendulums"], "6");
    EXPECT_EQ(summary["ended"], "ok");
    // The course's column 8 is taken as the energy and column 2 as the time; SameBits demands that
    // the summary print them exactly, not merely closely.
    EXPECT_TRUE(SameBits(Value(summary["final-energy"]), last[8])) << summary["final-energy"];
    EXPECT_TRUE(SameBits(Value(summary["end-time"]), last[2])) << summary["end-time"];

    // The drive ended after the last row that was driven, by the next row.
    std::size_t released = 0;
    // Counts the leading rows whose column 3 is 1. For flags 1,1,1,0, released is 3, so drive-end
    // must lie after the time of row 2 and no later than that of row 3.
    while (released < table.Rows.size() && table.Rows[released][3] == 1)
        ++released;
    // Both assertions keep released - 1 and released inside the rows: the course must start driven
    // and must stop being driven before its last row.
    ASSERT_GT(released, 0u);
    ASSERT_LT(released, table.Rows.size());
    const long double driveEnd = Value(summary["drive-end"]);
    EXPECT_GT(driveEnd, table.Rows[released - 1][2]);
    EXPECT_LE(driveEnd, table.Rows[released][2]);
    EXPECT_GT(Value(summary["release-energy"]), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SummaryOfACourse,
    testing::Values(CourseCase{"Ticks", {"--ticks", "12", "--angular-velocity", "25"}},
                    CourseCase{"Steps", {"--steps", "40", "--angular-velocity", "2000"}},
                    CourseCase{"MaxAngle", {"--ticks", "6", "--max-angle-mode", "--max-angle", "1", "--angular-velocity", "25"}}),
    [](const testing::TestParamInfo<CourseCase>& info) { return info.param.Name; });

TEST(SummaryOfAFault, HasTheFiguresReachedAndTheFault)
{
    // The summary echoes the mass as 1e+4900, so it is read in, but the run stops in tick 1; the
    // summary row is still written, with the fault's message as its ended column and exit status
    // 1.
    const Finished done = RunSoliton({"--summary", "--ticks", "3", "--pendulums", "4", "--mass", "1e4900"});
    EXPECT_EQ(done.Status, 1);
    EXPECT_EQ(done.Err, "soliton-run: Floating point overflow in tick 1\n");
    std::map<std::string, std::string> summary = SummaryOf(done);
    EXPECT_EQ(summary["mass"], "1e+4900");
    EXPECT_EQ(summary["ended"], "Floating point overflow in tick 1");
    EXPECT_NE(summary["final-energy"], "") << "the energy after the reset was formed";
    EXPECT_NEAR(static_cast<double>(Value(summary["end-time"])), 0.03, 1e-12) << "the end of tick 1";
}

TEST(SummaryHelp, DocumentsEveryColumn)
{
    const Finished done = RunSoliton({"--help"});
    ASSERT_EQ(done.Status, 0);
    // The first loop only asks that each header column appear somewhere in the help; the second
    // asks that each SummaryColumns name appear as an entry, after two spaces and before one.
    for (const std::string& column : CsvFields(SummaryHeader()))
        EXPECT_NE(done.Out.find(column), std::string::npos) << column;
    for (const SummaryColumn& column : SummaryColumns())
        EXPECT_NE(done.Out.find("  " + std::string(column.Name) + " "), std::string::npos) << column.Name;
    for (const char* option : {"--summary", "--sweep", "--jobs", "--part", "--resume", "--merge", "--plot", "--plot-y"})
        EXPECT_NE(done.Out.find(std::string(option) + " "), std::string::npos) << option;
}

} // namespace
