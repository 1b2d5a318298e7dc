// The blow-up detector on made-up courses of the total energy: a rise once
// nothing adds energy is found once, anything else is not.

#include "analysis/blowup.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace soliton;

namespace {

struct Point {
    long double Time;
    long double Total;
    bool Adding;
};

struct BlowUpCase {
    const char* Name;
    std::vector<Point> Course;
    int Found; // index of the sample that shows it, -1 for none
};

// A course of 2 001 samples a second apart from 100 J with nothing adding
// energy: 100 + rise(t).
std::vector<Point> Course(const std::function<long double(long double)>& rise)
{
    std::vector<Point> course;
    for (int i = 0; i <= 2000; ++i)
        course.push_back({static_cast<long double>(i), 100 + rise(i), false});
    return course;
}

// The sample at which the rise first exceeds the level.
int FirstAbove(const std::vector<Point>& course, long double level)
{
    for (std::size_t i = 0; i < course.size(); ++i)
        if (course[i].Total - 100 > level)
            return static_cast<int>(i);
    return -1;
}

// An instability after 1 500 s of quiet: it doubles every 5 s from 1e-12 J.
const std::vector<Point> LateBlowUp =
    Course([](long double t) { return t < 1500 ? 0.0L : 1e-12L * std::exp2((t - 1500) / 5); });
// The same on top of a drift that has already passed the first level.
const std::vector<Point> BlowUpOnADrift =
    Course([](long double t) { return 1e-4L * t + (t < 1500 ? 0.0L : 1e-12L * std::exp2((t - 1500) / 5)); });

// The default chain: one pendulum's m g l is 0.9 J, a tenth of a percent of
// which is 0.9 mJ.
const std::vector<BlowUpCase> Cases = {
    // The integrator's slow drift, even with a wobble, passes every level
    // but is no blow-up: 0.4 J by 2 000 s is four times the first level.
    {"SchemesDriftInProportionToTheTime", Course([](long double t) { return 2e-4L * t; }), -1},
    {"DriftWithAWobble", Course([](long double t) { return 2e-4L * t + 1e-3L * std::sin(t); }), -1},
    {"DriftGrowingWithTheSquareOfTheTime", Course([](long double t) { return 1e-7L * t * t; }), -1},
    // Found at the first level, 0.1 J, however long the row ran before.
    {"BlowUpAfterALongQuiet", LateBlowUp, FirstAbove(LateBlowUp, 0.1L)},
    // Found at the first level it reaches by growing fast: 1.6 J.
    {"BlowUpOnTopOfADrift", BlowUpOnADrift, FirstAbove(BlowUpOnADrift, 1.6L)},
    {"FrictionOnlyTakesEnergyOut", {{0, 0, true}, {1, 5, true}, {2, 4, false}, {3, 3.5L, false}, {4, 3.4L, false}}, -1},
    {"FrictionlessWobbleWithinTheIntegratorsError",
     {{0, 100, false}, {1, 100.0000001L, false}, {2, 99.9999999L, false}, {3, 100.00005L, false}},
     -1},
    {"RiseWhileDriving", {{0, 0, true}, {1, 50, true}, {2, 80, true}}, -1},
    {"RiseAfterTheDrivesEnd", {{0, 0, true}, {1, 50, true}, {2, 40, false}, {3, 41, false}, {4, 90, false}}, 3},
    // Judged from the lowest total since the drive's end, not from its energy.
    {"RiseBelowTheEnergyAtTheEnd", {{0, 90, true}, {1, 60, false}, {2, 20, false}, {3, 50, false}}, 3},
    {"DriveAgainStartsAfresh", {{0, 40, false}, {1, 30, false}, {2, 70, true}, {3, 69, false}, {4, 69, false}}, -1},
    {"RowAtRestThatStirs", {{0, 0, false}, {1, 1e-12L, false}, {2, 1e-3L, false}}, 2},
    {"NotANumberIsLeftToTheRun",
     {{0, 10, false}, {1, std::numeric_limits<long double>::quiet_NaN(), false}, {2, 10, false}},
     -1},
};

TEST(BlowUpDetector, FindsARiseOnlyWhenNothingAddsEnergy)
{
    for (const BlowUpCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        BlowUpDetector detector(DefaultChainParams());
        int found = -1;
        for (std::size_t i = 0; i < c.Course.size(); ++i)
            if (detector.Add(c.Course[i].Time, c.Course[i].Total, c.Course[i].Adding)) {
                EXPECT_EQ(found, -1) << "reported twice";
                found = static_cast<int>(i);
            }
        EXPECT_EQ(found, c.Found);
        EXPECT_EQ(detector.Warning().has_value(), c.Found >= 0);
    }
}

// Once: later rises say nothing more; a new row starts afresh.
TEST(BlowUpDetector, ReportsOnceAndSaysWhy)
{
    ChainParams params = DefaultChainParams();
    params.Dt = 0.5L;
    BlowUpDetector detector(params);
    EXPECT_FALSE(detector.Add(0, 10, false));
    EXPECT_TRUE(detector.Add(0.5L, 20, false));
    EXPECT_FALSE(detector.Add(1, 40, false));
    const std::string warning = detector.Warning().value_or("");
    EXPECT_EQ(warning, "The run went numerically unstable: the total energy rose from 10 J at 0 s to 20 J at 0.5 s "
                       "with nothing adding energy; the fastest oscillation times dt is 43.7 rad (the step carries "
                       "up to 2.83): make dt smaller");
    detector.Clear();
    EXPECT_FALSE(detector.Warning());
    EXPECT_FALSE(detector.Add(0, 10, false));
    EXPECT_TRUE(detector.Add(1, 11, false));
}

} // namespace
