// The values a sweep names, the sets of a grid and the shares of --part.

#include "study/grid.h"
#include "runner/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// Name becomes the gtest case name, Text is the sweep argument, and Values are the exact texts
// expected.
struct ValuesCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Values;
};

class SweepValues : public testing::TestWithParam<ValuesCase> {};

TEST_P(SweepValues, AreTheTextsTheRunnerIsGiven)
{
    const ValuesCase& c = GetParam();
    const Sweep sweep = ParseSweep(c.Text);
    ASSERT_NE(sweep.Parameter, nullptr);
    // The swept parameter's name must be the start of the text, i.e. the part before '='.
    EXPECT_EQ(std::string(c.Text).substr(0, sweep.Parameter->Name.size()), sweep.Parameter->Name);
    EXPECT_EQ(sweep.Values, c.Values);
}

// A range a:b:n gives n evenly spaced values, both ends included. For example, 1:3:5 has a step of
// (3-1)/4 = 0.5, and 10:1000:3 has a step of 495, giving 505. When b is below a the range
// descends. A list keeps its texts as written, so 1e1 stays 1e1.
INSTANTIATE_TEST_SUITE_P(
    Forms, SweepValues,
    testing::Values(
        ValuesCase{"RangeWithBothEnds", "angular-velocity=1:3:5", {"1", "1.5", "2", "2.5", "3"}},
        ValuesCase{"DescendingRange", "friction=0.3:0:4", {"0.3", "0.2", "0.1", "0"}},
        ValuesCase{"TenthsRoundedBackToShortText", "dt=0.0001:0.001:10",
                   {"0.0001", "0.0002", "0.0003", "0.0004", "0.0005", "0.0006", "0.0007", "0.0008", "0.0009",
                    "0.001"}},
        ValuesCase{"OneValueRange", "spacing=0.05:0.05:1", {"0.05"}},
        ValuesCase{"WholeRange", "pendulums=10:40:4", {"10", "20", "30", "40"}},
        ValuesCase{"ListKeepsItsOrderAndTexts", "prestression=3.7,1e1,2", {"3.7", "1e1", "2"}},
        ValuesCase{"SingleValue", "pendulums=12", {"12"}},
        ValuesCase{"LargeWholeNumbersStayPlain", "mass=10:1000:3", {"10", "505", "1000"}}),
    [](const testing::TestParamInfo<ValuesCase>& info) { return info.param.Name; });

TEST(SweepValues, OfARangeReadBackAsTheEvenlySpacedValuesAndItsEnds)
{
    const Sweep sweep = ParseSweep("inertia=0.001:0.009:7");
    ASSERT_EQ(sweep.Values.size(), 7u);
    // Seven values make six steps of (0.009-0.001)/6.
    const long double step = (0.009L - 0.001L) / 6;
    for (std::size_t i = 0; i < sweep.Values.size(); ++i) {
        const long double value = std::strtold(sweep.Values[i].c_str(), nullptr);
        // The error is taken relative to the upper end and must be within 2^-60. The texts may be
        // rounded short, but they must parse back almost exactly.
        EXPECT_NEAR(static_cast<double>((value - (0.001L + step * static_cast<long double>(i))) / 0.009L), 0.0,
                    0x1p-60)
            << sweep.Values[i];
    }
    // The ends come back exactly as written, not with rounding noise.
    EXPECT_EQ(sweep.Values.front(), "0.001");
    EXPECT_EQ(sweep.Values.back(), "0.009");
}

// Grid construction is where size and duplicate checks throw OptionError, as the later tests rely
// on.
Grid GridOf(const std::vector<const char*>& texts)
{
    std::vector<Sweep> sweeps;
    for (const char* text : texts)
        sweeps.push_back(ParseSweep(text));
    return Grid(sweeps);
}

TEST(GridSets, TakeEveryCombinationWithTheLastSweepFastest)
{
    // 2 × 3 × 2 = 12 sets.
    const Grid grid = GridOf({"pendulums=5,6", "friction=0,0.1,0.2", "mass=1,2"});
    ASSERT_EQ(grid.Count(), 12);
    std::vector<std::vector<std::size_t>> indices;
    // Sets are numbered from 1. ValueIndices gives one index per sweep, in sweep order, with the
    // last sweep varying fastest; for example, set 4 gives {0,1,1}.
    for (std::int64_t set = 1; set <= grid.Count(); ++set)
        indices.push_back(grid.ValueIndices(set));
    const std::vector<std::vector<std::size_t>> expected = {
        {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 2, 0}, {0, 2, 1},
        {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {1, 2, 0}, {1, 2, 1},
    };
    EXPECT_EQ(indices, expected);
    // Zero and Count()+1 both fall outside the sets.
    EXPECT_THROW(grid.ValueIndices(0), std::out_of_range);
    EXPECT_THROW(grid.ValueIndices(13), std::out_of_range);
}

TEST(GridSets, AreAtMostAMillion)
{
    // 1000 × 1000 is exactly the limit. Adding a two-value sweep makes two million, which is
    // refused.
    EXPECT_EQ(GridOf({"mass=1:2:1000", "dt=1:2:1000"}).Count(), 1'000'000);
    try {
        GridOf({"mass=1:2:1000", "dt=1:2:1000", "friction=0,1"});
        FAIL() << "a grid of two million sets was taken";
    } catch (const OptionError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 1000000 parameter sets"), std::string::npos) << e.what();
    }
}

TEST(GridSets, RefuseAParameterSweptTwice)
{
    // A parameter named twice is refused even when another sweep lies between the two.
    EXPECT_THROW(GridOf({"mass=1,2", "friction=0", "mass=3"}), OptionError);
}

TEST(Parts, TogetherTakeEverySetExactlyOnce)
{
    // k runs past count (13 parts of 12, 7 or 1 sets), so some parts must come out empty.
    for (const std::int64_t count : {1, 7, 12, 100})
        for (const std::int64_t k : {1, 2, 3, 5, 13}) {
            std::map<std::int64_t, int> taken;
            for (std::int64_t i = 1; i <= k; ++i) {
                const std::vector<std::int64_t> sets = SetsOfPart(count, Part{i, k});
                for (std::size_t j = 0; j < sets.size(); ++j) {
                    // Part i of k takes sets i, i+k, i+2k and so on; for example, part 2 of 5 over
                    // 12 sets is 2, 7, 12.
                    EXPECT_EQ(sets[j], i + static_cast<std::int64_t>(j) * k);
                    ++taken[sets[j]];
                }
            }
            // The parts together cover 1 to count, with no set taken twice.
            ASSERT_EQ(static_cast<std::int64_t>(taken.size()), count) << count << " sets in " << k;
            EXPECT_EQ(taken.begin()->first, 1);
            EXPECT_EQ(taken.rbegin()->first, count);
            for (const auto& [set, times] : taken)
                EXPECT_EQ(times, 1) << "set " << set;
        }
}

TEST(Parts, ReadIOfK)
{
    const Part part = ParsePart("3/8");
    EXPECT_EQ(part.I, 3);
    EXPECT_EQ(part.K, 8);
    // Refused forms: i zero or above k, k zero, no slash, two slashes, non-digits, a negative, and
    // an empty k.
    for (const char* bad : {"0/3", "4/3", "1/0", "2", "1/2/3", "a/b", "-1/2", "1/"})
        EXPECT_THROW(ParsePart(bad), OptionError) << bad;
}

} // namespace
