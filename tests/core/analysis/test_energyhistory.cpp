// The bounded energy history: bounded, extremes kept, drift from the drive's end.

#include "analysis/energyhistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace soliton;

namespace {

TEST(BoundedSeries, StaysBoundedAndKeepsEveryPeakAndDip)
{
    BoundedSeries series(64);
    // A slow wave with one spike and one dip among 10 000 points.
    for (int i = 0; i < 10000; ++i) {
        double value = std::sin(i * 0.001);
        if (i == 1234)
            value = 50;
        if (i == 4321)
            value = -70;
        series.Add(i * 0.01, value);
        ASSERT_LE(series.Points().size(), 64u);
    }
    const auto& points = series.Points();
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const SeriesPoint& a, const SeriesPoint& b) { return a.Time < b.Time; }));
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [](const SeriesPoint& a, const SeriesPoint& b) { return a.Value < b.Value; });
    EXPECT_EQ(high->Value, 50);
    EXPECT_DOUBLE_EQ(high->Time, 12.34);
    EXPECT_EQ(low->Value, -70);
    EXPECT_DOUBLE_EQ(low->Time, 43.21);
    // The newest points are all there, one per sample.
    EXPECT_DOUBLE_EQ(points.back().Time, 99.99);
    EXPECT_DOUBLE_EQ(points[points.size() - 2].Time, 99.98);
}

// Each total is the sum of the three energies, so the first row gives 1 + 2 + 3 = 6 and the second
// 2 + 2 + 3 = 7.
TEST(EnergyHistory, SumsTheTotalAndMeasuresItsDriftFromTheDrivesEnd)
{
    EnergyHistory history;
    history.Add(0.0, 1, 2, 3, true);
    history.Add(0.1, 2, 2, 3, true);
    // While every sample so far was taken during the drive, there is no reference total yet, so no
    // drift point exists.
    EXPECT_TRUE(history.Drift().Points().empty());
    EXPECT_FALSE(history.TotalAfterDrive().has_value());
    // This is the first sample after the drive, and its total of 10 becomes the reference: drift
    // is (total - 10) / 10, so 10.5 gives 0.05 and 9.8 gives -0.02.
    history.Add(0.2, 4, 2, 4, false); // total 10 when the drive has ended
    history.Add(0.3, 4, 2, 4.5, false);
    history.Add(0.4, 3, 2, 4.8, false);
    ASSERT_EQ(history.Total().Points().size(), 5u);
    EXPECT_EQ(history.Total().Points()[1].Value, 7);
    EXPECT_EQ(history.Kinetic().Points()[2].Value, 4);
    EXPECT_EQ(history.Potential().Points()[2].Value, 2);
    EXPECT_EQ(history.Spring().Points()[4].Value, 4.8);
    EXPECT_EQ(history.TotalAfterDrive(), 10);
    const auto& drift = history.Drift().Points();
    ASSERT_EQ(drift.size(), 3u);
    EXPECT_EQ(drift[0].Value, 0);
    EXPECT_DOUBLE_EQ(drift[1].Value, 0.05);
    EXPECT_NEAR(drift[2].Value, -0.02, 1e-15);
    EXPECT_DOUBLE_EQ(drift[2].Time, 0.4);

    // Clear empties every series and drops the reference total, so a later run measures its drift
    // afresh.
    history.Clear();
    EXPECT_TRUE(history.Total().Points().empty());
    EXPECT_TRUE(history.Drift().Points().empty());
    EXPECT_FALSE(history.TotalAfterDrive().has_value());
}

// Drive again adds energy: the change is empty while that drive runs and is
// then measured from its end, not from the first drive's.
TEST(EnergyHistory, MeasuresTheDriftFromTheLatestDrivesEnd)
{
    EnergyHistory history;
    history.Add(0.0, 1, 0, 0, true);
    history.Add(0.1, 10, 0, 0, false);
    history.Add(0.2, 9, 0, 0, false);
    // A new drive discards the reference total of 10 taken at 0.1, and the drift series is emptied
    // with it.
    history.Add(0.3, 20, 0, 0, true);
    EXPECT_TRUE(history.Drift().Points().empty());
    EXPECT_FALSE(history.TotalAfterDrive().has_value());
    history.Add(0.4, 30, 0, 0, false);
    history.Add(0.5, 27, 0, 0, false);
    // 30 is the total of the first sample after the second drive, so drift is (27 - 30) / 30 =
    // -0.1.
    EXPECT_EQ(history.TotalAfterDrive(), 30);
    const auto& drift = history.Drift().Points();
    ASSERT_EQ(drift.size(), 2u);
    EXPECT_EQ(drift[0].Time, 0.4);
    EXPECT_EQ(drift[0].Value, 0);
    EXPECT_DOUBLE_EQ(drift[1].Value, -0.1);
}

TEST(EnergyHistory, HasNoDriftAgainstATotalOfZero)
{
    EnergyHistory history;
    // The reference total here is 0, so a relative drift cannot be formed; no drift point is
    // added, yet the totals are still recorded.
    history.Add(0.0, 0, 0, 0, false);
    history.Add(0.1, 1, 0, 0, false);
    EXPECT_TRUE(history.Drift().Points().empty());
    EXPECT_EQ(history.Total().Points().size(), 2u);
}

} // namespace
