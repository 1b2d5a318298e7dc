// soliton-run's --kink, --antikink and --drive-again-at, seen from outside.

#include "tests/support/csvtable.h"
#include "model/engine.h"
#include "play/kinkinsert.h"
#include "analysis/kinktracker.h"
#include "text/parameters.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// The angles phi_0..phi_{count-1} of a row written with --state.
std::vector<long double> RowAngles(const CsvTable& table, std::size_t row, std::int32_t count)
{
    std::size_t first = 0;
    while (table.Header[first] != "phi_0")
        ++first;
    const auto begin = table.Rows[row].begin() + static_cast<std::ptrdiff_t>(first);
    return {begin, begin + count};
}

// The kinks placed before the first step are those the play library places,
// bit for bit, and as many as given.
TEST(PlacedKinks, AreInTheRowBeforeTheFirstStepBitForBit)
{
    const Finished done = RunSoliton({"--pendulums", "100", "--angular-velocity", "0", "--steps", "0", "--state",
                                      "--exact", "--kink", "1:0.5", "--antikink=3.5:-1.25", "--kink", "4:0"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const CsvTable table = ReadCsv(done.Out);
    ASSERT_EQ(table.Rows.size(), 1u);

    ChainParams params = DefaultChainParams();
    params.Count = 100;
    params.AngularVelocity = 0;
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    engine->Init(params);
    InsertKink(*engine, {Twist::Kink, 1, 0.5L});
    InsertKink(*engine, {Twist::Antikink, 3.5L, -1.25L});
    InsertKink(*engine, {Twist::Kink, 4, 0});
    const std::vector<long double> angles = RowAngles(table, 0, 100);
    for (std::int32_t i = 0; i < 100; ++i) {
        EXPECT_TRUE(SameBits(angles[i], engine->Angle(i))) << "phi_" << i;
        EXPECT_TRUE(SameBits(table.Rows[0][table.Header.size() - 100 + i], engine->AngularVelocity(i)))
            << "omega_" << i;
    }
    const std::vector<KinkCrossing> crossings = FindKinks(angles);
    ASSERT_EQ(crossings.size(), 3u);
    EXPECT_EQ(crossings[0].Charge, 1);
    EXPECT_EQ(crossings[1].Charge, -1);
    EXPECT_EQ(crossings[2].Charge, 1);
    EXPECT_NEAR(crossings[1].Position * 0.047, 3.5, 0.01);
}

// Over 4.5 s of a row of 60: the first kink reaches the free far end by 3 s
// and comes back from it as an antikink, its last pendulum turned twice (net
// charge -1 where it was +1). A second kink, driven 0.6 s after the start,
// follows it there: two kinks on the row, then two antikinks back, the last
// pendulum turned four times.
TEST(DriveAgainAt, LaunchesASecondKinkThatReachesTheFarEnd)
{
    const Finished done = RunSoliton({"--pendulums", "60", "--angular-velocity", "20", "--ticks", "150", "--state",
                                      "--drive-again-at", "0.6"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const CsvTable table = ReadCsv(done.Out);
    int mostKinks = 0;
    int charge = 0;
    bool ended = false;
    bool drivenAgain = false;
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const bool driving = table.Rows[r][3] != 0;
        if (ended && driving && !drivenAgain) {
            drivenAgain = true;
            // The first tick that ends past 0.6 s.
            EXPECT_NEAR(table.Rows[r][2], 0.63L, 1e-9L);
        }
        ended = ended || !driving;
        charge = NetCharge(FindKinks(RowAngles(table, r, 60)));
        mostKinks = std::max(mostKinks, charge);
    }
    EXPECT_TRUE(drivenAgain);
    EXPECT_EQ(mostKinks, 2);
    EXPECT_EQ(charge, -2);
    EXPECT_NEAR(RowAngles(table, table.Rows.size() - 1, 60).back() / (2 * std::acos(-1.0L)), 4, 0.25);
}

struct RefusedCase {
    const char* Name;
    std::vector<std::string> Args;
    const char* Message; // a part of what standard error says
};

class PlayOptionRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(PlayOptionRefused, ExitsWith2NamingTheProblemAndWritesNothing)
{
    std::vector<std::string> args = {"--ticks", "2", "--pendulums", "60"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    const Finished done = RunSoliton(args);
    EXPECT_EQ(done.Status, 2);
    EXPECT_EQ(done.Out, "");
    EXPECT_NE(done.Err.find(GetParam().Message), std::string::npos) << done.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayOptionRefused,
    testing::Values(
        RefusedCase{"BeyondTheRow", {"--kink", "2.8:0"}, "--kink: The kink's position 2.8 m is not on the row, "
                                                         "which runs from 0 to 2.773 m"},
        RefusedCase{"BeforeTheRow", {"--antikink", "-0.1:0"}, "--antikink: The antikink's position -0.1 m"},
        RefusedCase{"AtTheWaveSpeed", {"--kink", "1:-2.1"}, "speed -2.1 m/s must be below the wave speed c0 = 2.03"},
        RefusedCase{"NoColon", {"--kink", "1"}, "--kink needs the position and the speed as X0:V, not '1'"},
        RefusedCase{"BadSpeed", {"--antikink=1:fast"}, "--antikink: "},
        RefusedCase{"EmptyPosition", {"--kink", ":1"}, "--kink: "},
        RefusedCase{"NegativeTime", {"--drive-again-at", "-1"}, "--drive-again-at: the time '-1' must be"},
        RefusedCase{"BadTime", {"--drive-again-at", "soon"}, "--drive-again-at: "},
        RefusedCase{"MaxAngleMode", {"--drive-again-at", "1", "--max-angle-mode"}, "full-turn mode only"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
