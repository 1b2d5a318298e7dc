// soliton-run's state files: a run continued from a saved state ends on the
// same row, bit for bit, as the run taken in one go.

#include "tests/io/setup/scratchdir.h"
#include "tests/support/csvtable.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace soliton;

namespace {

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The last row of a course from its time on: a continued run counts its
// ticks afresh.
std::vector<long double> LastRowFromTime(const std::string& out)
{
    const CsvTable table = ReadCsv(out);
    EXPECT_EQ(table.Header.at(2), "time");
    const std::vector<long double>& last = table.Rows.back();
    return {last.begin() + 2, last.end()};
}

struct Continued {
    const char* name;
    std::vector<std::string> chain; // the chain and its events, for both runs
    const char* end;                // s
    const char* save;               // s
    bool saveAtEnd;                 // the first part runs to the save with --save-state, else
                                    // --save-state-at during the run in one go
};

class StateFiles : public testing::TestWithParam<const char*> {};

} // namespace

// A run to its end in one go, and a run to the save, saved, opened and run on
// to the same end: the same last row, bit for bit.
TEST_P(StateFiles, ContinuingEndsOnTheSameRow)
{
    const Continued cases[] = {
        {"full turn with friction, saved while driven, a drive again to come",
         {"--friction", "0.05", "--drive-again-at", "8"}, "10", "5", true},
        {"max-angle mode with friction, saved while driven",
         {"--max-angle-mode", "--max-angle", "1.5", "--friction", "0.05"}, "2", "1", false},
        {"held drive again with friction, saved while driven again",
         {"--angular-velocity", "10", "--friction", "0.05", "--drive-again-at", "0.7"}, "1.4", "0.9", false},
        {"rkn4 with the exact drive and friction, across a drive again",
         {"--integrator", "rkn4", "--drive", "exact", "--angular-velocity", "10", "--friction", "0.05",
          "--drive-again-at", "1"},
         "1.4", "0.9", true},
        {"symplectic, across a drive again",
         {"--integrator", "symplectic", "--drive", "exact", "--angular-velocity", "10", "--drive-again-at", "1"}, "1.4",
         "0.7", false},
    };
    const std::vector<std::string> course = {"--exact", "--state", "--every", "1000000000", "--precision", GetParam()};
    for (const Continued& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string file = dir.Path("state.npz");
        std::vector<std::string> oneGo = With(With(c.chain, course), {"--time", c.end});
        if (c.saveAtEnd) {
            const Finished first = RunSoliton(With(With(c.chain, course), {"--time", c.save, "--save-state", file}));
            ASSERT_EQ(first.Status, 0) << first.Err;
        } else {
            oneGo = With(oneGo, {"--save-state-at", std::string(c.save) + ":" + file});
        }
        const Finished whole = RunSoliton(oneGo);
        ASSERT_EQ(whole.Status, 0) << whole.Err;
        const Finished onward = RunSoliton({"--start-from", file, "--time", c.end, "--exact", "--state", "--every",
                                            "1000000000"});
        ASSERT_EQ(onward.Status, 0) << onward.Err;

        const CsvTable started = ReadCsv(onward.Out);
        ASSERT_EQ(started.Rows.size(), 2u);
        EXPECT_NEAR(static_cast<double>(started.Rows[0][2]), std::stod(c.save), 1e-3);
        const std::vector<long double> expected = LastRowFromTime(whole.Out);
        const std::vector<long double> got = LastRowFromTime(onward.Out);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(SameBits(got[i], expected[i])) << "column " << i + 2 << ": " << got[i] << " against "
                                                       << expected[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StateFiles, testing::Values("extended", "double"));

