#pragma once

#include "analysis/mapbinning.h"

#include <cstdint>
#include <span>
#include <vector>

namespace soliton {

// The space-time map of a running row: one line of colours per slot of
// simulated time, the row binned into columns (mapbinning.h) and coloured on
// the cyclic palette (colourmap.h). A bounded ring of slots: the oldest are
// dropped as new ones come, so the memory is rows x columns pixels whatever
// the length of the run.
class SpaceTimeMap {
public:
    // A map of a row of pendulums binned into at most maxColumns columns,
    // keeping rows slots of slot seconds each. Throws std::invalid_argument
    // for a slot that is not positive and finite, or fewer than one row.
    SpaceTimeMap(std::int32_t pendulums, std::int32_t maxColumns, double slot, std::int32_t rows);

    // The row's angles (rad) at time (s) become the line of the slot nearest
    // to time: a later line in the same slot replaces it, and slots skipped
    // since the last line take this one too, so the map has no gaps. A time
    // before the newest slot starts the map afresh.
    void Add(double time, std::span<const long double> angles);
    void Add(double time, std::span<const double> angles);

    // Forgets every line.
    void Clear();

    const ColumnBinning& Binning() const { return binning; }
    double SlotDuration() const { return slot; }
    std::int32_t Capacity() const { return rows; }

    // Number of slots held, and the first and last of them (valid only when
    // Lines() > 0). Slot s stands for the time s * SlotDuration().
    std::int64_t Lines() const { return lines; }
    std::int64_t NewestSlot() const { return newest; }
    std::int64_t OldestSlot() const { return newest - lines + 1; }

    // The Columns() pixels (0xAARRGGBB) of a slot held.
    std::span<const std::uint32_t> Line(std::int64_t slot) const;

    // The ring itself, Capacity() lines of Columns() pixels, for drawing it
    // without a copy; slot s is at line RingLine(s).
    const std::uint32_t* Ring() const { return pixels.data(); }
    std::int32_t RingLine(std::int64_t slot) const { return static_cast<std::int32_t>(((slot % rows) + rows) % rows); }

private:
    template <typename Real>
    void AddRow(double time, std::span<const Real> angles);

    std::uint32_t* Pixels(std::int64_t slot);

    ColumnBinning binning;
    double slot;
    std::int32_t rows;
    std::vector<std::uint32_t> pixels;  // rows x columns, slot s at row s mod rows
    std::vector<std::uint8_t> indices;  // one line of palette entries
    std::int64_t newest = -1;
    std::int64_t lines = 0;
};

} // namespace soliton
