// Which pendulum a press on the side view grabs.

#include "play/pick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace soliton;

namespace {

constexpr double Disc = 5;  // px, the radius of a tip's disc
constexpr double Reach = 3; // px beyond the figure

struct PickCase {
    const char* Name;
    double X, Y;
    std::optional<std::int32_t> Expected;
};

class PickOnARow : public testing::TestWithParam<PickCase> {};

// Three pendulums 40 px apart on the axis at y = 100: the first hanging down
// (tip at 160), the second turned up (tip at 40), the third turned half up.
TEST_P(PickOnARow, TakesTheArmOrDiscWithinReach)
{
    const std::vector<PendulumFigure> row = {{100, 100, 160}, {140, 100, 40}, {180, 100, 130}};
    EXPECT_EQ(PickPendulum(row, GetParam().X, GetParam().Y, Disc, Reach), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickOnARow,
    testing::Values(PickCase{"OnAnArm", 100, 130, 0}, PickCase{"BesideAnArmWithinReach", 102.5, 130, 0},
                    PickCase{"BesideAnArmOutOfReach", 104, 130, std::nullopt},
                    PickCase{"OnAnUpturnedArm", 140, 70, 1}, PickCase{"WithinReachOfTheDisc", 107.9, 160, 0},
                    PickCase{"JustBeyondTheDiscsReach", 108.5, 164, std::nullopt},
                    PickCase{"BelowTheTipInsideTheDisc", 100, 164, 0},
                    PickCase{"AboveAnUprightTipOutOfReach", 140, 31, std::nullopt},
                    PickCase{"MidwayBetweenTwoArms", 121.5, 100, std::nullopt},
                    PickCase{"ShorterArmsEnd", 180, 138, 2}, PickCase{"FarAway", 500, 500, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// Pendulums half a pixel apart, as in a long row seen whole: every arm touches
// the pointer on the axis, and the tip nearest to it decides.
TEST(PickDense, TakesTheNearestTipWherePendulumsAreTooCloseToTellApart)
{
    std::vector<PendulumFigure> row;
    for (int i = 0; i < 200; ++i)
        row.push_back({10 + 0.5 * i, 100, 100 + 60 * std::cos(i * 0.05)});
    // Pendulum 80 at x = 50, its tip at 100 + 60 cos 4 = 60.8.
    EXPECT_EQ(PickPendulum(row, 50, 60.8, Disc, Reach), 80);
    EXPECT_EQ(PickPendulum(row, 50.2, 100, Disc, Reach), 80);
    EXPECT_EQ(PickPendulum(row, 300, 100, Disc, Reach), std::nullopt);
}

TEST(PickDense, TakesTheNearerOfTwoArmsWithinReach)
{
    const std::vector<PendulumFigure> pair = {{100, 100, 160}, {104, 100, 160}};
    EXPECT_EQ(PickPendulum(pair, 101.9, 130, Disc, Reach), 0);
    EXPECT_EQ(PickPendulum(pair, 102.1, 130, Disc, Reach), 1);
}

} // namespace
