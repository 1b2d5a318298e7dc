// The kink tracker on rows built with kinks at known places, and on the
// default chain's own drive.

#include "model/chain.h"
#include "analysis/kinktracker.h"
#include "text/parameters.h"
#include "model/step.h"
#include "analysis/theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace soliton;

namespace {

constexpr double Pi = std::numbers::pi;

// The static kink 4 arctan(exp(-(x - x0) / d)) of the continuous chain,
// falling from 2 pi to 0 down the row; x, x0 and d in spacings.
double Kink(double x, double x0, double d)
{
    return 4 * std::atan(std::exp(-(x - x0) / d));
}

// Its mirror, the antikink, rising from 0 to 2 pi.
double Antikink(double x, double x0, double d)
{
    return 4 * std::atan(std::exp((x - x0) / d));
}

struct StaticCase {
    const char* Name;
    double Centre; // spacings
    double Width;  // spacings
    int Charge;
    bool TurnsAdded; // whole turns added to every third pendulum
};

class StaticKink : public testing::TestWithParam<StaticCase> {};

TEST_P(StaticKink, IsFoundWithin0_01SpacingWithItsSign)
{
    const StaticCase& c = GetParam();
    std::vector<long double> row(40);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const double x = static_cast<double>(i);
        row[i] = c.Charge > 0 ? Kink(x, c.Centre, c.Width) : Antikink(x, c.Centre, c.Width);
        // The bands cannot tell these apart, and neither may the tracker.
        if (c.TurnsAdded && i % 3 == 0)
            row[i] += 2 * std::numbers::pi_v<long double> * static_cast<long double>(i % 4 == 0 ? -2 : 1);
    }
    const std::vector<KinkCrossing> found = FindKinks(row);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].Position, c.Centre, 0.01);
    EXPECT_EQ(found[0].Charge, c.Charge);
    EXPECT_EQ(NetCharge(found), c.Charge);

    // The same row in double precision gives the same.
    const std::vector<double> doubles(row.begin(), row.end());
    const std::vector<KinkCrossing> again = FindKinks(doubles);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NEAR(again[0].Position, found[0].Position, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StaticKink,
    testing::Values(StaticCase{"KinkBetweenPendulums", 17.37, 2.0, +1, false},
                    StaticCase{"KinkNearAPendulum", 20.02, 3.18, +1, false},
                    StaticCase{"KinkWithTurnsAdded", 11.5, 2.5, +1, true},
                    StaticCase{"AntikinkBetweenPendulums", 17.37, 2.0, -1, false},
                    StaticCase{"AntikinkWithTurnsAdded", 25.81, 3.18, -1, true}),
    [](const testing::TestParamInfo<StaticCase>& info) { return info.param.Name; });

TEST(FindKinks, KinkAntikinkPairHasNoNetChargeAndBothPlaces)
{
    std::vector<double> row(60);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const double x = static_cast<double>(i);
        row[i] = Kink(x, 14.3, 2.5) + Antikink(x, 41.76, 2.5) - 2 * Pi;
    }
    const std::vector<KinkCrossing> found = FindKinks(row);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].Position, 14.3, 0.01);
    EXPECT_EQ(found[0].Charge, +1);
    EXPECT_NEAR(found[1].Position, 41.76, 0.01);
    EXPECT_EQ(found[1].Charge, -1);
    EXPECT_EQ(NetCharge(found), 0);
}

TEST(FindKinks, RowsWithoutATwistHaveNone)
{
    const std::vector<double> resting(10, 0.0);
    EXPECT_TRUE(FindKinks(resting).empty());
    // Turned round whole, or swinging either way short of pi: still no twist.
    const std::vector<double> turned(10, 2 * Pi);
    EXPECT_TRUE(FindKinks(turned).empty());
    const std::vector<double> swinging = {0.1, 2.5, 3.1, 1.0, -1.0, -3.1, -1.0, 0.0};
    EXPECT_TRUE(FindKinks(swinging).empty());
    EXPECT_TRUE(FindKinks(std::vector<double>{}).empty());
}

// Samples of a kink moving at speed (spacings per second) every interval seconds.
void FeedMovingKink(KinkTracker& tracker, double speed, double interval, int samples, double spacing)
{
    const double width = 3 * std::sqrt(1 - 0.5 * 0.5); // 3 spacings at rest, seen at half of c0
    std::vector<long double> row(80);
    for (int s = 0; s < samples; ++s) {
        const double t = s * interval;
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = Kink(static_cast<double>(i), 10.25 + speed * t, width);
        tracker.Add(t, row, spacing);
    }
}

TEST(KinkTracker, FitsTheSpeedOfAMovingKinkWithin1Percent)
{
    const double spacing = 0.047;
    const double speed = 21.6; // spacings per second: 1.0152 m/s, half of c0
    KinkTracker tracker;
    FeedMovingKink(tracker, speed, 0.03, 80, spacing); // 2.4 s, 52 spacings
    const KinkReading& r = tracker.Reading();
    ASSERT_TRUE(r.Speed.has_value());
    EXPECT_NEAR(*r.Speed, speed * spacing, 0.01 * speed * spacing);
    ASSERT_TRUE(r.Position.has_value());
    EXPECT_NEAR(*r.Position, (10.25 + speed * 79 * 0.03) * spacing, 0.01 * spacing);
    EXPECT_EQ(r.Charge, 1);
    EXPECT_EQ(r.NetCharge, 1);
    EXPECT_EQ(r.Crossings, 1u);
    ASSERT_EQ(tracker.Crossings().size(), 1u);
    EXPECT_NEAR(tracker.Crossings()[0].Position * spacing, *r.Position, 1e-12);
}

TEST(KinkTracker, GivesNoSpeedUntilItsSamplesSpanHalfTheWindow)
{
    KinkTracker tracker;
    FeedMovingKink(tracker, 20, 0.03, 8, 0.047); // 0.21 s
    EXPECT_TRUE(tracker.Reading().Position.has_value());
    EXPECT_FALSE(tracker.Reading().Speed.has_value());
    FeedMovingKink(tracker, 20, 0.03, 8, 0.047); // time runs backwards: a new row
    EXPECT_FALSE(tracker.Reading().Speed.has_value());
    tracker.Clear();
    FeedMovingKink(tracker, 20, 0.03, 10, 0.047); // 0.27 s
    EXPECT_TRUE(tracker.Reading().Speed.has_value());
}

TEST(KinkTracker, StartsItsFitAfreshWhenTheLeadingKinkJumps)
{
    // A slow kink, then at t = 1 s a second one far ahead of it: the fit must
    // not see a leap of 40 spacings as speed.
    const double spacing = 0.05;
    KinkTracker tracker(3.0);
    std::vector<double> row(100);
    for (int s = 0; s <= 60; ++s) {
        const double t = s * 0.03;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double x = static_cast<double>(i);
            row[i] = Kink(x, 10 + 2 * t, 2.5);
            if (t >= 1)
                row[i] += Kink(x, 50 + 2 * t, 2.5);
        }
        tracker.Add(t, row, spacing);
        if (s == 40) {
            EXPECT_FALSE(tracker.Reading().Speed.has_value());
        }
    }
    ASSERT_TRUE(tracker.Reading().Speed.has_value());
    EXPECT_NEAR(*tracker.Reading().Speed, 2 * spacing, 1e-3);
    EXPECT_EQ(tracker.Reading().NetCharge, 2);
}

TEST(KinkTracker, DefaultDriveLaunchesAKinkThatComesBackAsAnAntikink)
{
    // The window's chain of 22 pendulums, read after every tick of 300 steps.
    Sol = Soliton{};
    K = {};
    const ChainParams params = DefaultChainParams();
    InitChain(params);
    const ChainFigures figures = CharacteristicFigures(params);
    KinkTracker tracker(2 * figures.WaveSpeed);

    std::vector<int> leadingCharges; // each change of the leading crossing's sign
    double outboundSpeed = 0;
    double returnSpeed = 0;
    for (int tick = 0; tick < 500 && returnSpeed == 0; ++tick) {
        for (int s = 0; s < 300; ++s)
            StepRK();
        const KinkReading& r = tracker.Add(static_cast<double>(Sol.Time), Sol.Phi, static_cast<double>(Sol.Spacing));
        if (r.Charge && (leadingCharges.empty() || leadingCharges.back() != *r.Charge))
            leadingCharges.push_back(*r.Charge);
        if (r.Speed && *r.Charge == 1 && leadingCharges.size() == 1)
            outboundSpeed = std::max(outboundSpeed, *r.Speed);
        if (r.Speed && *r.Charge == -1)
            returnSpeed = *r.Speed;
    }
    ASSERT_GE(leadingCharges.size(), 2u);
    EXPECT_EQ(leadingCharges[0], +1);
    EXPECT_EQ(leadingCharges[1], -1);
    EXPECT_GT(outboundSpeed, 0);
    EXPECT_LT(outboundSpeed, figures.WaveSpeed);
    EXPECT_LT(returnSpeed, 0) << "the antikink runs back up the row";
}

} // namespace

// On a ring the profile goes on across the closing band: a kink there is
// found between the last pendulum and the first, the charge is the ring's
// winding, and the tracker follows a kink round and round, its position
// taken modulo the ring and its speed fitted across the seam.
TEST(KinkTracker, FollowsAKinkRoundARing)
{
    const std::size_t count = 40;
    const double spacing = 0.047;
    const double round = count * spacing;
    const double speed = 21.6; // spacings per second
    const double width = 3 * std::sqrt(1 - 0.5 * 0.5);
    // The kink centred at c spacings, each pendulum at its distance from it
    // the short way round.
    const auto ringRow = [&](double c) {
        std::vector<long double> row(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double x = c + std::remainder(static_cast<double>(i) - c, static_cast<double>(count));
            row[i] = Kink(x, c, width);
        }
        return row;
    };

    const std::vector<long double> atSeam = ringRow(39.5);
    const std::vector<KinkCrossing> ring = FindKinks(atSeam, true);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_NEAR(ring[0].Position, 39.5, 0.01);
    EXPECT_EQ(ring[0].Charge, 1);
    EXPECT_TRUE(FindKinks(atSeam).empty()); // as a row, the twist lies beyond its ends

    KinkTracker tracker(std::numeric_limits<double>::infinity(), true);
    const double interval = 0.03;
    for (int s = 0; s < 200; ++s) { // 6 s: three and a bit times round
        const double t = s * interval;
        const double c = std::fmod(5.25 + speed * t, static_cast<double>(count));
        const KinkReading& r = tracker.Add(t, ringRow(c), spacing);
        ASSERT_TRUE(r.Position.has_value()) << t;
        EXPECT_NEAR(*r.Position, c * spacing, 0.01 * spacing) << t;
        EXPECT_GE(*r.Position, 0) << t;
        EXPECT_LT(*r.Position, round) << t;
        EXPECT_EQ(r.NetCharge, 1) << t;
        EXPECT_EQ(r.Charge, 1) << t;
        if (t > 0.3) {
            ASSERT_TRUE(r.Speed.has_value()) << t;
            EXPECT_NEAR(*r.Speed, speed * spacing, 0.01 * speed * spacing) << t;
        }
    }
}
