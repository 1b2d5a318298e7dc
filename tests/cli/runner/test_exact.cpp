// soliton-run's numbers against the window's calls made in this process, bit
// for bit.

#include "tests/support/csvtable.h"
#include "text/parameters.h"
#include "tests/support/process.h"
#include "tests/cli/runner/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace soliton;

namespace {

// One case is run twice, once by soliton-run from Args and once in this process from
// DefaultChainParams changed by Adjust, so Adjust must set exactly what Args set. How, Length,
// Every and Runs must also match the counts in Args: "--ticks 13 --every 4 --runs 2" pairs with
// Way::Timer, 13, 4, 2. If they drift apart, the row counts differ and ExpectSameRows stops at its
// first assertion.
struct RunCase {
    const char* Name;
    std::vector<std::string> Args; // besides --exact and --state
    void (*Adjust)(ChainParams&);   // what Args change of the window's defaults
    Way How;
    std::int32_t Length;
    std::int32_t Every;
    std::int32_t Runs;
};

// Compares the rows written with those replayed, value by value.
void ExpectSameRows(const std::vector<std::vector<long double>>& written,
                    const std::vector<std::vector<long double>>& replayed)
{
    // The row counts are asserted before any indexing, so the loops never read past the end of
    // replayed.
    ASSERT_EQ(written.size(), replayed.size());
    for (std::size_t r = 0; r < written.size(); ++r) {
        ASSERT_EQ(written[r].size(), replayed[r].size()) << "row " << r;
        // Values are compared with SameBits rather than ==. Because ASSERT_TRUE leaves the
        // function at the first mismatch, the message names only that row and column.
        for (std::size_t c = 0; c < written[r].size(); ++c)
            ASSERT_TRUE(SameBits(written[r][c], replayed[r][c]))
                << "row " << r << ", column " << c << ": " << written[r][c] << " written, " << replayed[r][c]
                << " replayed";
    }
}

// args is taken by value, so the case's own Args stay unchanged; the extra flags go after the
// case's options.
std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<const char*> more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class Exact : public testing::TestWithParam<RunCase> {};

TEST_P(Exact, RowsAreTheWindowsStateBitForBit)
{
    const RunCase& c = GetParam();
    ChainParams params = DefaultChainParams();
    c.Adjust(params);
    // The replay runs first and must finish without a fault, or the comparison would be against a
    // broken run.
    const Replay replay = ReplayRuns(params, c.How, c.Length, c.Every, c.Runs);
    ASSERT_EQ(replay.Fault, "");

    // --exact and --state are appended to every case, so the output rows carry the state columns
    // that the replay rows are compared with.
    const Finished done = RunSoliton(With(c.Args, {"--exact", "--state"}));
    ASSERT_EQ(done.Status, 0) << done.Err;
    ExpectSameRows(ReadCsv(done.Out).Rows, replay.Rows);
}

// Decimal output carries enough digits to read back the very same values.
TEST_P(Exact, DecimalRowsReadBackAsTheHexadecimalOnes)
{
    const RunCase& c = GetParam();
    const Finished hex = RunSoliton(With(c.Args, {"--exact", "--state"}));
    const Finished decimal = RunSoliton(With(c.Args, {"--state"}));
    ASSERT_EQ(hex.Status, 0) << hex.Err;
    ASSERT_EQ(decimal.Status, 0) << decimal.Err;
    // The two outputs must differ as text, so the comparison that follows really tests reading the
    // decimal digits back, not two identical strings.
    ASSERT_NE(hex.Out, decimal.Out);
    ExpectSameRows(ReadCsv(decimal.Out).Rows, ReadCsv(hex.Out).Rows);
}

// The drive of the first pendulum ends within each run (a full turn at 20 s^-1
// takes 0.31 s), so that the front search after every step is exercised; in
// TimerFullTurn the front of ticks 15 and 16 is one that only those searches
// find. Every parameter option is set in one case or another.
INSTANTIATE_TEST_SUITE_P(
    Runs, Exact,
    testing::Values(
        RunCase{"TimerFullTurn",
                {"--ticks", "16", "--pendulums", "6", "--angular-velocity", "20"},
                [](ChainParams& p) {
                    // These mirror "--pendulums 6 --angular-velocity 20"; "--ticks 16" with no
                    // --every or --runs becomes Timer, 16, 1, 1 below.
                    p.Count = 6;
                    p.AngularVelocity = 20;
                },
                Way::Timer, 16, 1, 1},
        RunCase{"TimerFrictionTwoRuns",
                {"--ticks", "13", "--every", "4", "--runs", "2", "--friction", "0.1", "--angular-velocity", "20"},
                [](ChainParams& p) {
                    // Mu is long double, and 0.1 as a double widened to long double is a different
                    // value from 0.1L, so the L is needed to hold the value the text "0.1" gives
                    // in long double.
                    p.Mu = 0.1L;
                    p.AngularVelocity = 20;
                },
                Way::Timer, 13, 4, 2},
        RunCase{"StepMaxAngle",
                {"--steps", "300", "--every", "25", "--max-angle-mode", "--max-angle", "1", "--dt", "0.001",
                 "--angular-velocity", "5"},
                [](ChainParams& p) {
                    p.UseMaxAngle = true;
                    p.MaxAngle = 1;
                    p.Dt = 0.001L;
                    p.AngularVelocity = 5;
                },
                Way::Step, 300, 25, 1},
        RunCase{"StepEveryParameter",
                {"--steps", "400", "--every", "40", "--runs", "2", "--pendulums", "9", "--arm-length", "0.3",
                 "--cm-position", "0.2", "--inertia", "0.006", "--mass", "0.6", "--spacing", "0.05",
                 "--prestression", "4.5", "--dt", "0.001", "--friction", "0.05", "--inner-radius", "0.03",
                 "--angular-velocity", "25"},
                [](ChainParams& p) {
                    // Each assignment answers one option in Args, in the same order.
                    p.Count = 9;
                    p.ArmLength = 0.3L;
                    p.CMPos = 0.2L;
                    p.Inertia = 0.006L;
                    p.Mass = 0.6L;
                    p.Spacing = 0.05L;
                    p.Prestression = 4.5L;
                    p.Dt = 0.001L;
                    p.Mu = 0.05L;
                    p.InnerRadius = 0.03L;
                    p.AngularVelocity = 25;
                },
                Way::Step, 400, 40, 2}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.Name); });

// Pressing Reset again keeps the integrator's stage values: with friction the
// second run departs from the first, without it the two are the same.
TEST(Runs, SecondRunDepartsFromTheFirstOnlyWithFriction)
{
    for (const char* friction : {"0", "0.1"}) {
        const Finished done = RunSoliton({"--ticks", "14", "--every", "7", "--runs", "2", "--angular-velocity", "20",
                                          "--friction", friction, "--exact"});
        ASSERT_EQ(done.Status, 0) << done.Err;
        const CsvTable table = ReadCsv(done.Out);
        // 14 ticks written every 7 give rows at ticks 0, 7 and 14, so 3 rows a run and 6 for two
        // runs.
        ASSERT_EQ(table.Rows.size(), 6u);
        bool same = true;
        // Row r of the first run faces row r + 3 of the second; column 0 is not compared.
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 1; c < table.Header.size(); ++c)
                same = same && SameBits(table.Rows[r][c], table.Rows[r + 3][c]);
        // same must be true exactly when the friction text is "0".
        EXPECT_EQ(same, std::string(friction) == "0") << "friction " << friction;
    }
}

// Dt is kept as text, so the same string goes to --dt and to strtold and both sides read one
// value.
struct RunawayCase {
    const char* Name;
    std::vector<std::string> Args;
    const char* Dt;
    Way How;
    std::int32_t Length;
};

class Runaway : public testing::TestWithParam<RunawayCase> {};

// An enormous time step makes the motion overflow after some steps.
TEST_P(Runaway, KeepsTheRowsBeforeTheFaultAndNamesIt)
{
    const RunawayCase& c = GetParam();
    ChainParams params = DefaultChainParams();
    // strtold is used because 1e2463 lies far beyond the range of double.
    params.Dt = std::strtold(c.Dt, nullptr);
    const Replay replay = ReplayRuns(params, c.How, c.Length, 1, 1);
    ASSERT_NE(replay.Fault, "") << "the case must fault";
    // A FaultCount of more than 1 guarantees rows were written before the fault, so the row
    // comparison is not empty.
    ASSERT_GT(replay.FaultCount, 1) << "the case must write rows before the fault";

    const Finished done = RunSoliton(With(c.Args, {"--dt", c.Dt, "--exact", "--state"}));
    // A fault ends soliton-run with status 1, yet the rows written before it must still equal the
    // replay's.
    EXPECT_EQ(done.Status, 1);
    ExpectSameRows(ReadCsv(done.Out).Rows, replay.Rows);
    const std::string count = std::to_string(replay.FaultCount);
    const std::string step = std::to_string(replay.FaultStep);
    // A step run names the step. A timer run names the step within the tick when FaultStep is
    // above 0: FaultStep 3 with FaultCount 2 reads "step 3 of tick 2 of run 1". Otherwise it names
    // only the tick.
    const std::string where = c.How == Way::Step     ? "step " + count + " of run 1"
                              : replay.FaultStep > 0 ? "step " + step + " of tick " + count + " of run 1"
                                                     : "tick " + count + " of run 1";
    EXPECT_NE(done.Err.find(replay.Fault), std::string::npos) << done.Err;
    EXPECT_NE(done.Err.find(where), std::string::npos) << done.Err;
}

INSTANTIATE_TEST_SUITE_P(Overflow, Runaway,
                         testing::Values(RunawayCase{"Steps", {"--steps", "100"}, "1e2463", Way::Step, 100},
                                         RunawayCase{"Ticks", {"--ticks", "5"}, "3e2462", Way::Timer, 5}),
                         [](const testing::TestParamInfo<RunawayCase>& info) { return std::string(info.param.Name); });

} // namespace
