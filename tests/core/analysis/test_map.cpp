// The space-time map: its binning keeps what is narrow, its colours are
// cyclic, its ring keeps a bounded stretch of time without gaps.

#include "analysis/colourmap.h"
#include "analysis/mapbinning.h"
#include "analysis/spacetimemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>
#include <vector>

using namespace soliton;

namespace {

constexpr double Pi = std::numbers::pi;

TEST(CyclicPalette, AnglesAWholeTurnApartShareAColourAndRestDiffersFromUpright)
{
    for (double angle : {0.0, 0.3, Pi / 2, Pi, 4.0, 6.2}) {
        EXPECT_EQ(PaletteIndex(angle), PaletteIndex(angle + 2 * Pi)) << angle;
        EXPECT_EQ(PaletteIndex(angle), PaletteIndex(angle - 6 * Pi)) << angle;
    }
    EXPECT_EQ(PaletteIndex(0), 0);
    EXPECT_EQ(PaletteIndex(Pi + 1e-9), PaletteSize / 2);
    EXPECT_EQ(PaletteIndex(-1e-12), PaletteSize - 1);
    EXPECT_EQ(PaletteIndex(NAN), 0);
    const auto& palette = CyclicPalette();
    // Both ends of the palette meet: neighbours across 0 differ little.
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xff); };
    for (int shift : {0, 8, 16})
        EXPECT_LE(std::abs(channel(palette.front(), shift) - channel(palette.back(), shift)), 4);
    // Upright is far darker than hanging down.
    const auto brightness = [&](std::uint32_t c) { return channel(c, 0) + channel(c, 8) + channel(c, 16); };
    EXPECT_GT(brightness(palette[0]), brightness(palette[PaletteSize / 2]) + 300);
    std::set<std::uint32_t> distinct(palette.begin(), palette.end());
    EXPECT_GT(distinct.size(), 200u);
}

struct BinningCase {
    std::int32_t Pendulums;
    std::int32_t MaxColumns;
    std::int32_t Columns;
};

class Binning : public testing::TestWithParam<BinningCase> {};

TEST_P(Binning, CoversEveryPendulumOnceInOrder)
{
    const BinningCase& c = GetParam();
    const ColumnBinning binning(c.Pendulums, c.MaxColumns);
    ASSERT_EQ(binning.Columns(), c.Columns);
    EXPECT_EQ(binning.FirstOf(0), 0);
    EXPECT_EQ(binning.FirstOf(c.Columns), c.Pendulums);
    for (std::int32_t column = 0; column < c.Columns; ++column) {
        ASSERT_LT(binning.FirstOf(column), binning.FirstOf(column + 1)) << column;
        EXPECT_EQ(binning.ColumnOf(binning.FirstOf(column)), column);
        EXPECT_EQ(binning.ColumnOf(binning.FirstOf(column + 1) - 1), column);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Binning,
                         testing::Values(BinningCase{22, 4096, 22}, BinningCase{1, 1, 1}, BinningCase{4096, 4096, 4096},
                                         BinningCase{4097, 4096, 4096}, BinningCase{100000, 4096, 4096},
                                         BinningCase{100000, 1000, 1000}, BinningCase{2147483647, 4096, 4096}));

TEST(Binning, KeepsAOnePendulumKinkVisibleAt100000Pendulums)
{
    // Behind the kink the pendulums have turned once round, ahead of it they
    // hang down; the kink itself is one pendulum standing upright, and it is
    // moved through every place in a bin and across bins.
    const std::int32_t n = 100000;
    const ColumnBinning binning(n, 4096);
    std::vector<long double> row(n);
    std::vector<std::uint8_t> line(4096);
    for (std::int32_t kink : {0, 1, 23, 24, 25, 50000, 50011, 77777, 99998, 99999}) {
        for (std::int32_t i = 0; i < n; ++i)
            row[i] = i < kink ? 2 * std::numbers::pi_v<long double> : 0.0L;
        row[kink] = std::numbers::pi_v<long double> * 1.02L;
        binning.Colour(row, line);
        const std::int32_t column = binning.ColumnOf(kink);
        EXPECT_EQ(line[column], PaletteIndex(Pi * 1.02)) << kink;
        for (std::int32_t c = 0; c < 4096; ++c) {
            if (c == column)
                continue;
            ASSERT_EQ(line[c], PaletteIndex(0)) << "kink at " << kink << ", column " << c;
        }
    }
}

TEST(Binning, RefusesAnEmptyRowOrARowOfTheWrongLength)
{
    EXPECT_THROW(ColumnBinning(0, 10), std::invalid_argument);
    EXPECT_THROW(ColumnBinning(10, 0), std::invalid_argument);
    const ColumnBinning binning(10, 5);
    std::vector<double> row(9);
    std::vector<std::uint8_t> line(5);
    EXPECT_THROW(binning.Colour(row, line), std::invalid_argument);
}

// A row of n at the given angle.
std::vector<double> Uniform(std::int32_t n, double angle)
{
    return std::vector<double>(static_cast<std::size_t>(n), angle);
}

TEST(SpaceTimeMap, PlacesLinesAtTheirSlotsFillsGapsAndDropsTheOldest)
{
    SpaceTimeMap map(3, 100, 0.03, 10);
    EXPECT_EQ(map.Lines(), 0);
    map.Add(0.0, Uniform(3, Pi));
    EXPECT_EQ(map.Lines(), 1);
    EXPECT_EQ(map.NewestSlot(), 0);
    // Three slots later (time a little off the slot, as sums of steps are).
    map.Add(0.0899999, Uniform(3, Pi / 2));
    EXPECT_EQ(map.Lines(), 4);
    EXPECT_EQ(map.NewestSlot(), 3);
    const std::uint32_t quarter = CyclicPalette()[PaletteIndex(Pi / 2)];
    const std::uint32_t half = CyclicPalette()[PaletteIndex(Pi)];
    EXPECT_EQ(map.Line(0)[0], half);
    for (std::int64_t s = 1; s <= 3; ++s)
        EXPECT_EQ(map.Line(s)[2], quarter) << s;
    // A later line in the same slot replaces it.
    map.Add(0.0901, Uniform(3, 0));
    EXPECT_EQ(map.Lines(), 4);
    EXPECT_EQ(map.Line(3)[1], CyclicPalette()[0]);
    // Beyond the ring: only the newest ten slots stay.
    map.Add(0.03 * 25, Uniform(3, Pi));
    EXPECT_EQ(map.Lines(), 10);
    EXPECT_EQ(map.OldestSlot(), 16);
    EXPECT_EQ(map.Line(16)[0], half);
    EXPECT_THROW(map.Line(15), std::out_of_range);
    // Time running back starts afresh.
    map.Add(0.0, Uniform(3, 0));
    EXPECT_EQ(map.Lines(), 1);
    EXPECT_EQ(map.NewestSlot(), 0);
    map.Clear();
    EXPECT_EQ(map.Lines(), 0);
    EXPECT_THROW(map.Line(0), std::out_of_range);
}

TEST(SpaceTimeMap, RefusesASlotThatIsNotPositiveAndATimeThatIsNotFinite)
{
    EXPECT_THROW(SpaceTimeMap(3, 10, 0.0, 10), std::invalid_argument);
    EXPECT_THROW(SpaceTimeMap(3, 10, NAN, 10), std::invalid_argument);
    EXPECT_THROW(SpaceTimeMap(3, 10, 0.1, 0), std::invalid_argument);
    SpaceTimeMap map(3, 10, 0.1, 10);
    EXPECT_THROW(map.Add(INFINITY, Uniform(3, 0)), std::invalid_argument);
    EXPECT_EQ(map.Lines(), 0);
}

} // namespace
