// The thermal row: its kinetic energy at the start, and the same row for a
// seed whatever the engine or the thread count.

#include "start/startstate.h"
#include "start/thermal.h"
#include "model/threads.h"
#include "tests/core/start/startrow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace soliton;

namespace {

long double MeanKinetic(const Engine& engine)
{
    const Row row = ReadAll(engine);
    long double sum = 0;
    for (const long double w : row.Velocities)
        sum += engine.Params().Inertia * w * w / 2;
    return sum / static_cast<long double>(row.Velocities.size());
}

// 10 000 pendulums at k_B T = 1 mJ, for several seeds: half k_B T each on the
// mean, the angles untouched.
TEST(ThermalRow, HoldsHalfKTPerPendulum)
{
    const ChainParams params = StillParams(10000);
    for (const std::uint64_t seed : {1ull, 2ull, 20261214ull, 18446744073709551615ull}) {
        const std::unique_ptr<Engine> engine = StillRow(params);
        ApplyStart(*engine, EndsOfRow(), ThermalPlacement{1e-3L, seed});
        EXPECT_NEAR(MeanKinetic(*engine) / 0.5e-3L, 1, 0.05L) << seed;
        for (const long double angle : ReadAll(*engine).Angles)
            ASSERT_EQ(angle, 0);
    }
}

// The draws are pinned: mt19937_64 is fully specified, the normal transform
// is written out and its logarithm correctly rounded, so neither a library
// update nor another processor can change a seed's row. The values were
// computed independently, each operation rounded to long double as here
// and the logarithm taken with 200 bits.
TEST(ThermalRow, DrawsArePinned)
{
    const std::vector<long double> drawn = ThermalVelocities(3, 1, 1, 5489);
    const std::vector<long double> pinned = {0xc.a33581855e7c07ap-4L, -0xa.fe77ac9cff1c9d7p-4L, 0xc.246a5f3869d366bp-7L};
    EXPECT_EQ(drawn, pinned);
    EXPECT_NE(ThermalVelocities(3, 1, 1, 5490), drawn);
    // An odd count takes the first of the last pair.
    EXPECT_EQ(ThermalVelocities(2, 1, 1, 5489), std::vector<long double>(drawn.begin(), drawn.begin() + 2));
    EXPECT_EQ(ThermalVelocities(5, 0, 1, 5489), std::vector<long double>(5, 0));
}

// The double engine holds the extended engine's row rounded to double, byte
// for byte, and 200 steps from it give the same bytes on one thread and on
// three.
TEST(ThermalRow, SameBytesWhateverTheEngineAndThreads)
{
    const ChainParams params = StillParams(10000);
    const ThermalPlacement thermal{2e-3L, 77};
    Row extended;
    {
        const std::unique_ptr<Engine> engine = StillRow(params, Precision::Extended);
        ApplyStart(*engine, EndsOfRow(), thermal);
        extended = ReadAll(*engine);
    }
    std::vector<Row> stepped;
    for (const int threads : {1, 3}) {
        SetModelThreads(threads);
        const std::unique_ptr<Engine> engine = StillRow(params, Precision::Double);
        ApplyStart(*engine, EndsOfRow(), thermal);
        const Row row = ReadAll(*engine);
        for (std::size_t j = 0; j < row.Velocities.size(); ++j) {
            const double rounded = static_cast<double>(extended.Velocities[j]);
            const double held = static_cast<double>(row.Velocities[j]);
            ASSERT_EQ(std::memcmp(&rounded, &held, sizeof held), 0) << j;
        }
        for (int k = 0; k < 200; ++k)
            engine->Step();
        stepped.push_back(ReadAll(*engine));
    }
    SetModelThreads(0);
    EXPECT_EQ(stepped[0].Angles, stepped[1].Angles);
    EXPECT_EQ(stepped[0].Velocities, stepped[1].Velocities);
}

} // namespace
