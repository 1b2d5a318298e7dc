// Kinks on a ring: placed across the seam, refused off the ring, and a kink
// running round a ring of 200 pendulums for 20 s without slowing, losing its
// charge or gaining energy.

#include "play/kinkinsert.h"
#include "analysis/kinktracker.h"
#include "analysis/theory.h"
#include "model/ends.h"
#include "tests/core/play/playrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

using namespace soliton;

namespace {

constexpr long double TwoPiL = 2 * std::numbers::pi_v<long double>;

std::unique_ptr<Engine> RingOf(Precision precision, std::int32_t count)
{
    std::unique_ptr<Engine> engine = MakeEngine(precision);
    engine->SetEnds(RingEnds);
    engine->Init(PlayParams(count, 0));
    return engine;
}

} // namespace

// A kink placed on a ring takes each pendulum at its distance the short way
// round: one placed half a spacing before the seam is the one placed half a
// spacing after pendulum 0 turned back by one place, whole turns aside.
TEST(RingKinks, PlacedAcrossTheSeamTheShortWayRound)
{
    const std::int32_t n = 30;
    const long double a = PlayParams(n, 0).Spacing;
    std::unique_ptr<Engine> engine = RingOf(Precision::Extended, n);
    InsertKink(*engine, {Twist::Kink, (n - 0.5L) * a, 0.8L});
    const RowState atSeam(*engine);
    engine->Init(PlayParams(n, 0));
    InsertKink(*engine, {Twist::Kink, 0.5L * a, 0.8L});
    const RowState afterFirst(*engine);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::size_t j = static_cast<std::size_t>((i + 1) % n);
        const long double turns = (atSeam.Angles[static_cast<std::size_t>(i)] - afterFirst.Angles[j]) / TwoPiL;
        EXPECT_NEAR(turns, std::nearbyint(turns), 1e-15L) << i;
        EXPECT_NEAR(atSeam.Velocities[static_cast<std::size_t>(i)], afterFirst.Velocities[j], 1e-15L) << i;
    }
    EXPECT_EQ(RingWinding(atSeam.Angles.data(), n), 1);
    // The pendulums either side of the seam stand half a spacing either side
    // of the kink's centre.
    EXPECT_NEAR(atSeam.Angles[0] + atSeam.Angles[static_cast<std::size_t>(n - 1)], TwoPiL, 1e-15L);

    InsertKink(*engine, {Twist::Antikink, 10 * a, 0});
    EXPECT_EQ(RingWinding(RowState(*engine).Angles.data(), n), 0);
}

TEST(RingKinks, PositionsRunFromZeroUpToTheRingsLength)
{
    const ChainParams params = PlayParams(30, 0);
    const long double a = params.Spacing;
    struct Case {
        long double Position;
        bool OnRing;
        bool OnRow;
    };
    const Case cases[] = {
        {0, true, true},
        {29 * a, true, true},
        {29.5L * a, true, false},
        {30 * a, false, false},
        {-0.001L, false, false},
        {std::nanl(""), false, false},
    };
    for (const Case& c : cases) {
        const KinkPlacement placement{Twist::Kink, c.Position, 0};
        if (c.OnRing)
            EXPECT_NO_THROW(CheckKinkPlacement(params, placement, RingEnds)) << c.Position;
        else
            EXPECT_THROW(CheckKinkPlacement(params, placement, RingEnds), std::invalid_argument) << c.Position;
        if (c.OnRow)
            EXPECT_NO_THROW(CheckKinkPlacement(params, placement)) << c.Position;
        else
            EXPECT_THROW(CheckKinkPlacement(params, placement), std::invalid_argument) << c.Position;
    }
    try {
        CheckKinkPlacement(params, {Twist::Kink, 30 * a, 0}, RingEnds);
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("not on the ring"), std::string::npos) << e.what();
    }
}

// A kink on a frictionless ring of 200 default pendulums, placed at half the
// wave speed, runs round it for 20 s: its speed stays within 0.5 % of its
// first half-second's, its charge stays 1 and the energy within 1e-7 of its
// start, in the reference scheme (double engine, whose steps are fast enough).
TEST(RingKinks, AKinkRunsRoundARingForTwentySeconds)
{
    const std::int32_t n = 200;
    std::unique_ptr<Engine> engine = RingOf(Precision::Double, n);
    const ChainParams& params = engine->Params();
    const ChainFigures figures = CharacteristicFigures(params);
    InsertKink(*engine, {Twist::Kink, n * params.Spacing / 2, figures.WaveSpeed / 2});
    const auto total = [&] { return engine->KineticEnergy() + engine->PotentialEnergy() + engine->SpringEnergy(); };
    const long double start = total();

    KinkTracker tracker(2 * static_cast<double>(figures.WaveSpeed), true);
    std::vector<long double> angles(static_cast<std::size_t>(n));
    std::vector<long double> velocities(angles.size());
    const auto sample = [&] {
        engine->ReadRow(angles, velocities);
        return tracker.Add(static_cast<double>(engine->Time()), angles, static_cast<double>(params.Spacing));
    };
    sample();
    std::optional<double> firstSpeed;
    double largestDeviation = 0;
    long double largestDrift = 0;
    for (int tick = 1; tick <= 20000 / 30; ++tick) { // samples every 0.03 s for 20 s
        for (int k = 0; k < 300; ++k)
            engine->Step();
        const KinkReading reading = sample();
        ASSERT_EQ(reading.NetCharge, 1) << engine->Time();
        ASSERT_EQ(reading.Crossings, 1u) << engine->Time();
        largestDrift = std::max(largestDrift, std::fabs(total() - start) / start);
        if (!firstSpeed && engine->Time() >= 0.5L)
            firstSpeed = reading.Speed;
        if (firstSpeed && reading.Speed)
            largestDeviation = std::max(largestDeviation, std::fabs(*reading.Speed / *firstSpeed - 1));
    }
    ASSERT_TRUE(firstSpeed.has_value());
    EXPECT_NEAR(*firstSpeed, static_cast<double>(figures.WaveSpeed) / 2, 0.05 * static_cast<double>(figures.WaveSpeed));
    EXPECT_LT(largestDeviation, 0.005);
    EXPECT_LT(largestDrift, 1e-7L);
    RecordProperty("largest speed deviation", std::to_string(largestDeviation));
    RecordProperty("largest energy drift", std::to_string(static_cast<double>(largestDrift)));
    std::printf("ring: speed %.6f m/s, largest deviation %.3g, largest relative energy drift %.3g\n", *firstSpeed,
                largestDeviation, static_cast<double>(largestDrift));
}
