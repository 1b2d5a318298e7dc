/*
 * Reduces a row of angles to one palette entry per column. The column count is the smaller of the
 * pendulum count and the cap, so no column is empty. ColourRow walks the columns in order: column
 * c covers pendulums FirstOf(c) up to FirstOf(c + 1), and it keeps the wrapped angle that lies
 * furthest from zero.
 */
#include "analysis/mapbinning.h"

#include "analysis/colourmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace soliton {

ColumnBinning::ColumnBinning(std::int32_t pendulums, std::int32_t maxColumns)
    : pendulums(pendulums), columns(std::min(pendulums, maxColumns))
{
    if (pendulums < 1 || maxColumns < 1)
        throw std::invalid_argument("A map needs at least one pendulum and one column, not " +
                                    std::to_string(pendulums) + " and " + std::to_string(maxColumns));
}

std::int32_t ColumnBinning::FirstOf(std::int32_t column) const
{
    // The product is formed in 64 bits so that c N cannot overflow; with N = 10 and C = 4 the
    // columns start at 0, 2, 5 and 7, and FirstOf(4) = 10.
    return static_cast<std::int32_t>(std::int64_t{column} * pendulums / columns);
}

// With N = 10 and C = 4, pendulum 4 gives (5 * 4 - 1) / 10 = 1, the column that starts at pendulum
// 2.
std::int32_t ColumnBinning::ColumnOf(std::int32_t pendulum) const
{
    // The largest c with floor(c N / C) <= p, that is c N < (p + 1) C.
    return static_cast<std::int32_t>(((std::int64_t{pendulum} + 1) * columns - 1) / pendulums);
}

template <typename Real>
void ColumnBinning::ColourRow(std::span<const Real> angles, std::span<std::uint8_t> out) const
{
    if (angles.size() != static_cast<std::size_t>(pendulums) || out.size() != static_cast<std::size_t>(columns))
        throw std::invalid_argument("A map line of " + std::to_string(columns) + " columns needs " +
                                    std::to_string(pendulums) + " angles, not " + std::to_string(angles.size()));
    constexpr double TwoPi = 2 * std::numbers::pi;
    std::int32_t first = 0;
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::int32_t end = FirstOf(c + 1);
        double extreme = 0;
        double lift = -1;
        for (std::int32_t i = first; i < end; ++i) {
            const double phi = static_cast<double>(angles[i]);
            const double wrapped = phi - TwoPi * std::nearbyint(phi / TwoPi);
            const double away = std::abs(wrapped);
            // A non-finite angle wins, so that a fault shows rather than hides.
            if (!(away <= lift)) {
                // The comparison is strict, so between equal distances the earlier pendulum is
                // kept; lift starts at -1, so the first finite angle of a column always replaces
                // it.
                lift = away;
                extreme = wrapped;
            }
        }
        out[c] = PaletteIndex(extreme);
        first = end;
    }
}

void ColumnBinning::Colour(std::span<const long double> angles, std::span<std::uint8_t> out) const
{
    ColourRow(angles, out);
}

void ColumnBinning::Colour(std::span<const double> angles, std::span<std::uint8_t> out) const
{
    ColourRow(angles, out);
}

} // namespace soliton
