/*
 * Keeps a fixed ring of rows x columns pixels. Each added row is binned and coloured, rounded to a
 * slot index, written at line slot mod rows, and copied into any slots it skipped. The counters
 * newest and lines record which window of slots the ring still holds, and Line returns only slots
 * from that window.
 */
#include "analysis/spacetimemap.h"

#include "analysis/colourmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soliton {

SpaceTimeMap::SpaceTimeMap(std::int32_t pendulums, std::int32_t maxColumns, double slot, std::int32_t rows)
    : binning(pendulums, maxColumns), slot(slot), rows(rows)
{
    if (!(std::isfinite(slot) && slot > 0) || rows < 1)
        throw std::invalid_argument("A space-time map needs a positive slot and at least one row, not " +
                                    std::to_string(slot) + " s and " + std::to_string(rows));
    pixels.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(binning.Columns()));
    indices.resize(static_cast<std::size_t>(binning.Columns()));
}

// Only the counters are reset; the old pixels stay in the ring, but Line refuses every slot while
// lines is 0.
void SpaceTimeMap::Clear()
{
    newest = -1;
    lines = 0;
}

std::uint32_t* SpaceTimeMap::Pixels(std::int64_t s)
{
    return pixels.data() + std::int64_t{RingLine(s)} * binning.Columns();
}

std::span<const std::uint32_t> SpaceTimeMap::Line(std::int64_t s) const
{
    if (lines == 0 || s < OldestSlot() || s > newest)
        throw std::out_of_range("The map holds no slot " + std::to_string(s));
    return {pixels.data() + std::int64_t{RingLine(s)} * binning.Columns(), static_cast<std::size_t>(binning.Columns())};
}

template <typename Real>
void SpaceTimeMap::AddRow(double time, std::span<const Real> angles)
{
    // Colouring comes first, so a wrong number of angles throws before the map changes.
    binning.Colour(angles, indices);
    const double position = std::nearbyint(time / slot);
    if (!std::isfinite(position) || std::abs(position) > 1e15)
        throw std::invalid_argument("A map line needs a finite time, not " + std::to_string(time));
    const auto s = static_cast<std::int64_t>(position);
    if (lines > 0 && s < newest)
        Clear();

    std::uint32_t* line = Pixels(s);
    const auto& palette = CyclicPalette();
    for (std::size_t c = 0; c < indices.size(); ++c)
        line[c] = palette[indices[c]];
    // Slots skipped since the last line, at most a ring's worth, show this one.
    const std::int64_t from = lines == 0 ? s : std::max(newest + 1, s - rows + 1);
    for (std::int64_t t = from; t < s; ++t)
        std::copy(line, line + indices.size(), Pixels(t));

    lines = lines == 0 ? 1 : std::min<std::int64_t>(rows, lines + (s - newest));
    newest = s;
}

void SpaceTimeMap::Add(double time, std::span<const long double> angles)
{
    AddRow(time, angles);
}

void SpaceTimeMap::Add(double time, std::span<const double> angles)
{
    AddRow(time, angles);
}

} // namespace soliton
