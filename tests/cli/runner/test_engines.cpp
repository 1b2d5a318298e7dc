// soliton-run's choice of engine and of threads.

#include "tests/support/csvtable.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// A row long enough for both engines to split each step across two threads,
// released in its first step (max-angle mode) and with friction, so that the
// drive's end and the friction terms are split too; enough steps for the
// default's first trial to run some of them split and some not.
const std::vector<std::string> LongRow = {"--steps", "8",        "--pendulums",     "20000", "--max-angle-mode",
                                          "--max-angle", "0.00015", "--friction", "0.1",  "--exact",
                                          "--state"};

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<const char*> more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class ThreadCount : public testing::TestWithParam<const char*> {};

// The output, every angle and velocity in hexadecimal, is the same text
// whatever the number of threads, and with the default's automatic choice.
TEST_P(ThreadCount, NeverChangesAResult)
{
    const Finished one = RunSoliton(With(LongRow, {"--precision", GetParam(), "--threads", "1"}));
    const Finished two = RunSoliton(With(LongRow, {"--precision", GetParam(), "--threads", "2"}));
    const Finished automatic = RunSoliton(With(LongRow, {"--precision", GetParam()}));
    ASSERT_EQ(one.Status, 0) << one.Err;
    ASSERT_EQ(two.Status, 0) << two.Err;
    ASSERT_EQ(automatic.Status, 0) << automatic.Err;
    EXPECT_EQ(ReadCsv(one.Out).Rows.size(), 9u);
    EXPECT_TRUE(one.Out == two.Out) << "the outputs with 1 and 2 threads differ";
    EXPECT_TRUE(one.Out == automatic.Out) << "the outputs with 1 thread and by default differ";
}

INSTANTIATE_TEST_SUITE_P(Engines, ThreadCount, testing::Values("extended", "double"),
                         [](const auto& info) { return std::string(info.param); });

// The double engine runs the same chain: its energies agree with the
// extended engine's to well within 1e-9, and its numbers are its own.
TEST(Precision, DoubleRunsTheSameChainInItsOwnArithmetic)
{
    const std::vector<std::string> args = {"--ticks", "60", "--every", "10", "--exact"};
    const Finished extended = RunSoliton(args);
    const Finished fast = RunSoliton(With(args, {"--precision", "double"}));
    const Finished named = RunSoliton(With(args, {"--precision=extended"}));
    ASSERT_EQ(extended.Status, 0) << extended.Err;
    ASSERT_EQ(fast.Status, 0) << fast.Err;
    EXPECT_EQ(named.Out, extended.Out) << "extended is the default";
    const CsvTable e = ReadCsv(extended.Out);
    const CsvTable d = ReadCsv(fast.Out);
    ASSERT_EQ(e.Header, d.Header);
    ASSERT_EQ(e.Rows.size(), d.Rows.size());
    bool someBitsDiffer = false;
    for (std::size_t r = 0; r < e.Rows.size(); ++r) {
        EXPECT_EQ(d.Rows[r][3], e.Rows[r][3]) << "driving, row " << r;
        EXPECT_EQ(d.Rows[r][4], e.Rows[r][4]) << "front, row " << r;
        const long double total = e.Rows[r][8];
        EXPECT_LT(std::fabs(d.Rows[r][8] - total), 1e-9L * std::fabs(total)) << "row " << r;
        someBitsDiffer = someBitsDiffer || !SameBits(d.Rows[r][6], e.Rows[r][6]);
    }
    EXPECT_TRUE(someBitsDiffer) << "the double engine gave the extended engine's bits";
}

} // namespace
