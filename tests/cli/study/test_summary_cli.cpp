// soliton-run --summary: one row that agrees with the course the same run
// writes, column by column.

#include "tests/support/csvtable.h"
#include "tests/support/process.h"
#include "study/kinkfigures.h"
#include "study/summary.h"
#include "study/summaryfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// The summary's one row, by column.
std::map<std::string, std::string> SummaryOf(const Finished& done)
{
    // The header must be exactly SummaryHeader() and what follows it a single line ending in a
    // newline; the checks are non-fatal, so a bad row still yields whatever columns it has.
    const std::size_t headerEnd = done.Out.find('\n');
    EXPECT_EQ(done.Out.substr(0, headerEnd), SummaryHeader());
    const std::string row = done.Out.substr(headerEnd + 1);
    EXPECT_TRUE(row.ends_with("\n") && row.find('\n') == row.size() - 1) << "one row: " << done.Out;
    const std::vector<std::string> names = CsvFields(SummaryHeader());
    const std::vector<std::string> fields = CsvFields(row.substr(0, row.size() - 1));
    EXPECT_EQ(fields.size(), names.size());
    std::map<std::string, std::string> columns;
    // Zipped only up to the shorter list, so a row with too few fields leaves later names absent,
    // and looking them up with operator[] then gives empty strings.
    for (std::size_t i = 0; i < std::min(names.size(), fields.size()); ++i)
        columns[names[i]] = fields[i];
    return columns;
}

// Takes the list by value and returns it with one more argument.
std::vector<std::string> With(std::vector<std::string> args, const char* more)
{
    args.emplace_back(more);
    return args;
}

long double Value(const std::string& field)
{
    // An empty field would parse as 0 without complaint, so it is flagged first.
    EXPECT_FALSE(field.empty());
    return std::strtold(field.c_str(), nullptr);
}

// A run that blows up is not stopped: its course runs to the end with one
// line on standard error, its summary is ok with a warning; a sound run has
// neither.
TEST(Summary, UnstableRunIsWarnedNotStopped)
{
    // A step of 0.5 makes this run unstable; 21 rows for 20 ticks shows the course was not cut
    // short.
    const Finished course = RunSoliton({"--ticks", "20", "--dt", "0.5"});
    EXPECT_EQ(course.Status, 0);
    EXPECT_EQ(ReadCsv(course.Out).Rows.size(), 21u);
    EXPECT_TRUE(course.Err.starts_with("soliton-run: The run went numerically unstable: ")) << course.Err;
    // A single newline means the instability is reported once, not on every tick after it.
    EXPECT_EQ(std::count(course.Err.begin(), course.Err.end(), '\n'), 1) << course.Err;

    const Finished summed = RunSoliton({"--ticks", "20", "--dt", "0.5", "--summary"});
    EXPECT_EQ(summed.Status, 0);
    std::map<std::string, std::string> summary = SummaryOf(summed);
    EXPECT_EQ(summary["ended"], "ok");
    EXPECT_TRUE(summary["warning"].starts_with("The run went numerically unstable: ")) << summary["warning"];

    const Finished sound = RunSoliton({"--ticks", "20", "--summary"});
    EXPECT_EQ(SummaryOf(sound)["warning"], "");
}

struct CourseCase {
    const char* Name;
    std::vector<std::string> Args; // a run whose drive ends well before its end
    bool ReachesTheEnd;            // a kink gets to the far end of the six pendulums
};

class SummaryOfACourse : public testing::TestWithParam<CourseCase> {};

TEST_P(SummaryOfACourse, AgreesWithTheCourseBitForBit)
{
    std::vector<std::string> args = GetParam().Args;
    // Six pendulums and --exact are added to every case, and the summary run below differs only by
    // --summary, so both runs compute the same course.
    args.insert(args.end(), {"--pendulums", "6", "--exact"});
    const Finished course = RunSoliton(args);
    ASSERT_EQ(course.Status, 0) << course.Err;
    args.push_back("--summary");
    const Finished summed = RunSoliton(args);
    ASSERT_EQ(summed.Status, 0) << summed.Err;
    EXPECT_EQ(summed.Err, "");

    const CsvTable table = ReadCsv(course.Out);
    // The last row of the course is what the summary must report.
    const std::vector<long double>& last = table.Rows.back();
    std::map<std::string, std::string> summary = SummaryOf(summed);
    EXPECT_EQ(summary["pendulums"], "6");
    EXPECT_EQ(summary["ended"], "ok");
    // SameBits compares bit patterns, so the summary's printed number must read back to exactly
    // the value in the course; columns 8 and 2 are the ones final-energy and end-time are matched
    // against.
    EXPECT_TRUE(SameBits(Value(summary["final-energy"]), last[8])) << summary["final-energy"];
    EXPECT_TRUE(SameBits(Value(summary["end-time"]), last[2])) << summary["end-time"];

    // The drive ended after the last row that was driven, by the next row.
    std::size_t released = 0;
    // Column 3 is 1 on the leading driven rows; released counts them, and the two asserts make
    // sure both a driven and an undriven row exist before released - 1 and released are indexed.
    while (released < table.Rows.size() && table.Rows[released][3] == 1)
        ++released;
    ASSERT_GT(released, 0u);
    ASSERT_LT(released, table.Rows.size());
    const long double driveEnd = Value(summary["drive-end"]);
    // So drive-end lies after the last driven row's time and no later than the first released
    // row's time.
    EXPECT_GT(driveEnd, table.Rows[released - 1][2]);
    EXPECT_LE(driveEnd, table.Rows[released][2]);
    EXPECT_GT(Value(summary["release-energy"]), 0);
    // Only the Ticks case, at 25 rad/s over 12 ticks, expects far-end-time filled.
    EXPECT_EQ(summary["far-end-time"].empty(), !GetParam().ReachesTheEnd) << summary["far-end-time"];
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SummaryOfACourse,
    testing::Values(CourseCase{"Ticks", {"--ticks", "12", "--angular-velocity", "25"}, true},
                    CourseCase{"Steps", {"--steps", "40", "--angular-velocity", "2000"}, false},
                    CourseCase{"MaxAngle",
                               {"--ticks", "6", "--max-angle-mode", "--max-angle", "1", "--angular-velocity", "25"},
                               false}),
    [](const testing::TestParamInfo<CourseCase>& info) { return info.param.Name; });

// The fields of a course's rows, header first.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    // Each line, header included, becomes one vector of fields, in order.
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        rows.push_back(CsvFields(text.substr(start, end - start)));
        start = end + 1;
    }
    return rows;
}

struct PlayCase {
    const char* Name;
    std::vector<std::string> Args; // what the row is played with
};

std::vector<std::string> Joined(std::vector<std::string> args, std::initializer_list<const char*> more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class SummaryOfAPlayedRow : public testing::TestWithParam<PlayCase> {};

// The kinks placed and the drives again take part in the summary and in
// every set of a sweep as in the course: its last row's time, total energy
// and charge, bit for bit, with either engine.
TEST_P(SummaryOfAPlayedRow, EndsAsTheCourseDoes)
{
    // Each case runs with both precisions, and within one pass all three runs share the same
    // arguments, so their outputs come from the same course.
    for (const char* precision : {"extended", "double"}) {
        const std::vector<std::string> args =
            Joined(GetParam().Args, {"--pendulums", "60", "--ticks", "10", "--exact", "--precision", precision});
        // The three runs: the course with --kinks for its kink columns, the summary, and a sweep
        // of a single set with friction=0 on one job.
        const Finished course = RunSoliton(Joined(args, {"--kinks"}));
        const Finished summed = RunSoliton(Joined(args, {"--summary"}));
        const Finished swept = RunSoliton(Joined(args, {"--sweep", "friction=0", "--jobs", "1"}));
        ASSERT_EQ(course.Status, 0) << course.Err;
        ASSERT_EQ(summed.Status, 0) << summed.Err;
        ASSERT_EQ(swept.Status, 0) << swept.Err;

        const std::vector<std::vector<std::string>> rows = Rows(course.Out);
        const std::vector<std::string>& header = rows.front();
        const auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
        };
        const std::vector<std::string>& last = rows.back();
        std::map<std::string, std::string> summary = SummaryOf(summed);
        EXPECT_EQ(summary["ended"], "ok") << precision;
        EXPECT_EQ(summary["end-time"], last[column("time")]) << precision;
        EXPECT_EQ(summary["final-energy"], last[column("total")]) << precision;
        EXPECT_EQ(summary["net-charge"], last[column("charge")]) << precision;
        EXPECT_EQ(summary["kink-speed"], last[column("kink_speed")]) << precision;

        const std::string summaryRow = summed.Out.substr(summed.Out.find('\n') + 1);
        const std::string setRow = swept.Out.substr(swept.Out.find('\n') + 1);
        // A sweep row is the set number, 1 here, then exactly the summary's row; the headers are
        // stripped from both first.
        EXPECT_EQ(setRow, "1," + summaryRow) << precision;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Play, SummaryOfAPlayedRow,
    testing::Values(PlayCase{"Kink", {"--angular-velocity", "0", "--kink", "1:0.5"}},
                    PlayCase{"Antikink", {"--angular-velocity", "0", "--antikink", "1.5:-0.3"}},
                    PlayCase{"DriveAgain", {"--angular-velocity", "30", "--drive-again-at", "0.22"}},
                    PlayCase{"AllThree",
                             {"--angular-velocity", "30", "--kink", "1:0.5", "--antikink", "2:-0.3",
                              "--drive-again-at", "0.22"}}),
    [](const testing::TestParamInfo<PlayCase>& info) { return info.param.Name; });

TEST(SummaryOfAKink, IsTheTrackersReadingAtTheEnd)
{
    // The default row driven at 3 rad/s, over 3.6 s: the kink reaches the
    // free end and comes back.
    const Finished course = RunSoliton({"--ticks", "120", "--angular-velocity", "3", "--exact", "--kinks"});
    // The --theory output holds a c0 row whose second field is read below.
    const Finished theory = RunSoliton({"--theory"});
    const Finished summed = RunSoliton({"--ticks", "120", "--angular-velocity", "3", "--exact", "--summary"});
    ASSERT_EQ(course.Status, 0) << course.Err;
    ASSERT_EQ(theory.Status, 0) << theory.Err;
    ASSERT_EQ(summed.Status, 0) << summed.Err;
    std::map<std::string, std::string> summary = SummaryOf(summed);

    const std::vector<std::vector<std::string>> rows = Rows(course.Out);
    const std::vector<std::string>& header = rows.front();
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::vector<std::string>& last = rows.back();
    EXPECT_EQ(Value(summary["kink-speed"]), Value(last[column("kink_speed")]));
    EXPECT_EQ(summary["net-charge"], last[column("charge")]);
    EXPECT_EQ(summary["net-charge"], "-1") << "the kink came back from the free end as an antikink";

    // Searching for a newline followed by "c0," finds the c0 row only at a line start; the +1
    // skips the newline, and the row is cut at its own newline before its fields are split.
    const std::string c0Line = theory.Out.substr(theory.Out.find("\nc0,") + 1);
    const long double c0 = std::strtold(CsvFields(c0Line.substr(0, c0Line.find('\n')))[1].c_str(), nullptr);
    // speed-over-c0 must equal kink-speed divided by c0 to within 1e-15.
    EXPECT_NEAR(static_cast<double>(Value(summary["speed-over-c0"])),
                static_cast<double>(Value(summary["kink-speed"]) / c0), 1e-15);

    // It reached the far end after the release and before it was seen back.
    const long double farEnd = Value(summary["far-end-time"]);
    EXPECT_GT(farEnd, Value(summary["drive-end"]));
    bool backAsAntikink = false;
    // Starting past the header: no row before far-end-time may have charge -1, and at least one
    // row after it must.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const long double time = Value(rows[i][column("time")]);
        const std::string& charge = rows[i][column("charge")];
        if (time < farEnd) {
            EXPECT_NE(charge, "-1") << "no antikink before the kink got to the end, at " << rows[i][column("time")];
        }
        backAsAntikink = backAsAntikink || (time > farEnd && charge == "-1");
    }
    EXPECT_TRUE(backAsAntikink);
}

// The kink's last place, its stop and its mean speed over its longest leg,
// against the course of the same run: a kink stopped by friction, one that
// reaches the free end and comes back as an antikink, and one running round a
// ring, across its seam, with no end to reach.
struct KinkEndCase {
    const char* Name;
    std::vector<std::string> Args;
    bool Stops;
    bool ReachesTheEnd;
    double Ring; // its length round, m; 0 for a row with ends
};

class SummaryKinkFigures : public testing::TestWithParam<KinkEndCase> {};

TEST_P(SummaryKinkFigures, AgreeWithTheCourse)
{
    const KinkEndCase& c = GetParam();
    std::vector<std::string> args = c.Args;
    // Every case has sixty pendulums and no drive, so the only kink is the one --kink places.
    args.insert(args.end(), {"--pendulums", "60", "--angular-velocity", "0"});
    const Finished course = RunSoliton(With(args, "--kinks"));
    ASSERT_EQ(course.Status, 0) << course.Err;
    std::map<std::string, std::string> summary = SummaryOf(RunSoliton(With(args, "--summary")));
    ASSERT_EQ(summary["ended"], "ok");

    const std::vector<std::vector<std::string>> rows = Rows(course.Out);
    const std::vector<std::string>& header = rows.front();
    // Unlike the lookups above, this one fails the test when a name is missing from the header.
    const auto column = [&](const char* name) {
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << name;
        return static_cast<std::size_t>(at - header.begin());
    };
    const std::size_t time = column("time"), position = column("kink_position"), speed = column("kink_speed"),
                      charge = column("charge");
    EXPECT_EQ(Value(summary["kink-position"]), Value(rows.back()[position]));
    // On a ring the reported position is wrapped into [0, Ring).
    if (c.Ring > 0) {
        EXPECT_GE(Value(summary["kink-position"]), 0);
        EXPECT_LT(Value(summary["kink-position"]), c.Ring);
    }
    EXPECT_EQ(summary["far-end-time"].empty(), !c.ReachesTheEnd) << summary["far-end-time"];

    const Finished theory = RunSoliton({"--theory"});
    const std::string c0Line = theory.Out.substr(theory.Out.find("\nc0,") + 1);
    const double c0 = std::strtod(CsvFields(c0Line.substr(0, c0Line.find('\n')))[1].c_str(), nullptr);
    // A sample is slow when its kink speed is present and below StopFraction times c0 in
    // magnitude; an empty speed never counts as slow.
    const double below = KinkFigures::StopFraction * c0;
    const auto slow = [&](const std::vector<std::string>& row) {
        return !row[speed].empty() && std::abs(std::strtod(row[speed].c_str(), nullptr)) < below;
    };
    EXPECT_EQ(summary["stop-time"].empty(), !c.Stops) << summary["stop-time"];
    if (c.Stops) {
        // Slow from the stop's time for the hold, and not slow the sample before.
        const long double stop = Value(summary["stop-time"]);
        bool began = false;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const long double t = Value(rows[i][time]);
            // Exact equality: the stop time must be one of the sampled times, read the same way
            // from both outputs.
            if (t == stop) {
                began = true;
                EXPECT_FALSE(slow(rows[i - 1])) << "slow already at " << rows[i - 1][time];
            }
            // Every sample from the stop through StopHold later must be slow.
            if (t >= stop && t <= stop + KinkFigures::StopHold) {
                EXPECT_TRUE(slow(rows[i])) << "not slow at " << rows[i][time];
            }
        }
        EXPECT_TRUE(began) << "the stop began at a sample";
    }

    // The first leg, the kink's, from the course: the distance it moved (on a
    // ring counted on across the seam) over the time.
    double from = 0, fromTime = 0, to = 0, toTime = 0;
    bool started = false;
    // The leg runs from the first row while the charge stays 1 and ends at the first row with
    // another charge.
    for (std::size_t i = 1; i < rows.size() && rows[i][charge] == "1"; ++i) {
        const double t = std::strtod(rows[i][time].c_str(), nullptr);
        double x = std::strtod(rows[i][position].c_str(), nullptr);
        if (!started) {
            started = true;
            from = x;
            fromTime = t;
            to = x;
        }
        // remainder gives the step as the nearest signed difference modulo Ring, undoing the wrap
        // at the seam: with to 2.8, x 0.05 and Ring 2.82, x - to is -2.75 and becomes 0.07, so x
        // is counted on as 2.87.
        if (c.Ring > 0)
            x = to + std::remainder(x - to, c.Ring);
        to = x;
        toTime = t;
    }
    ASSERT_TRUE(started && toTime > fromTime);
    const double legSpeed = static_cast<double>(Value(summary["leg-speed"]));
    // The summary's leg speed must match the distance over the time to within 1%.
    EXPECT_NEAR(legSpeed, (to - from) / (toTime - fromTime), 0.01 * std::abs(legSpeed));
    if (c.Ring > 0) {
        // More than Ring in distance means at least one full lap; on a ring the leg speed and the
        // final speed agree within 5%.
        EXPECT_GT(to - from, c.Ring) << "the kink went round the ring";
        EXPECT_NEAR(legSpeed, static_cast<double>(Value(summary["kink-speed"])), 0.05 * legSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SummaryKinkFigures,
    testing::Values(
        KinkEndCase{"StoppedByFriction",
                    {"--ends", "free-free", "--kink", "0.8:0.3", "--friction", "0.5", "--time", "2"},
                    true, false, 0},
        KinkEndCase{"AtTheFreeEnd",
                    {"--ends", "free-free", "--kink", "0.5:1.5", "--friction", "0", "--time", "2.5"},
                    false, true, 0},
        KinkEndCase{"RoundARing", {"--ends", "ring", "--kink", "0.5:1.5", "--friction", "0", "--time", "2.5"},
                    false, false, 60 * 0.047}),
    [](const testing::TestParamInfo<KinkEndCase>& info) { return std::string(info.param.Name); });

TEST(SummaryOfAFault, HasTheFiguresReachedAndTheFault)
{
    // A mass of 1e4900 still reads, echoed as 1e+4900, but overflows in the first tick, so the run
    // fails with status 1 while its summary row is still written.
    const Finished done = RunSoliton({"--summary", "--ticks", "3", "--pendulums", "4", "--mass", "1e4900"});
    EXPECT_EQ(done.Status, 1);
    EXPECT_EQ(done.Err, "soliton-run: Floating point overflow in tick 1\n");
    std::map<std::string, std::string> summary = SummaryOf(done);
    EXPECT_EQ(summary["mass"], "1e+4900");
    EXPECT_EQ(summary["ended"], "Floating point overflow in tick 1");
    EXPECT_NE(summary["final-energy"], "") << "the energy after the reset was formed";
    // The end of tick 1 at 0.03 s makes a tick 0.03 s long, and end-time is reported even though
    // the run faulted.
    EXPECT_NEAR(static_cast<double>(Value(summary["end-time"])), 0.03, 1e-12) << "the end of tick 1";
}

TEST(SummaryHelp, DocumentsEveryColumn)
{
    // Every header field must appear somewhere in --help, each SummaryColumn as its own entry with
    // two spaces before and one after its name, and each study option followed by a space.
    const Finished done = RunSoliton({"--help"});
    ASSERT_EQ(done.Status, 0);
    for (const std::string& column : CsvFields(SummaryHeader()))
        EXPECT_NE(done.Out.find(column), std::string::npos) << column;
    for (const SummaryColumn& column : SummaryColumns())
        EXPECT_NE(done.Out.find("  " + std::string(column.Name) + " "), std::string::npos) << column.Name;
    for (const char* option : {"--summary", "--sweep", "--jobs", "--part", "--resume", "--merge", "--plot", "--plot-y"})
        EXPECT_NE(done.Out.find(std::string(option) + " "), std::string::npos) << option;
}

} // namespace
