#pragma once

#include <cstdint>
#include <span>

namespace soliton {

// The columns of a space-time map of a row too long to give every pendulum a
// pixel. Each column stands for a bin of neighbouring pendulums and shows the
// bin's extreme: the angle of its pendulum standing furthest from hanging
// down (largest |phi| once phi is taken into (-pi, pi]). A kink one pendulum
// wide stands up to pi, so it shows in its column however many pendulums
// share it.
class ColumnBinning {
public:
    // A binning of pendulums into at most maxColumns columns, one pendulum per
    // column when they fit. Throws std::invalid_argument for fewer than one
    // pendulum or column.
    ColumnBinning(std::int32_t pendulums, std::int32_t maxColumns);

    std::int32_t Pendulums() const { return pendulums; }
    std::int32_t Columns() const { return columns; }

    // The first pendulum of column c; FirstOf(Columns()) is Pendulums().
    std::int32_t FirstOf(std::int32_t column) const;

    // The column that shows pendulum i.
    std::int32_t ColumnOf(std::int32_t pendulum) const;

    // Palette entries (colourmap.h) of every column for the row's angles, rad;
    // angles holds Pendulums() values and out Columns().
    void Colour(std::span<const long double> angles, std::span<std::uint8_t> out) const;
    void Colour(std::span<const double> angles, std::span<std::uint8_t> out) const;

private:
    template <typename Real>
    void ColourRow(std::span<const Real> angles, std::span<std::uint8_t> out) const;

    std::int32_t pendulums;
    std::int32_t columns;
};

} // namespace soliton
