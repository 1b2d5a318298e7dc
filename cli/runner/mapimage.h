#pragma once

#include "analysis/mapbinning.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace soliton {

// The map file could not be written; the message names the file and the cause.
class MapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The space-time map of a run as --map writes it: one line per row written,
// the row binned into at most MaxMapColumns columns and coloured as in the
// analysis window. Held as palette entries, one byte a pixel, until saved.
class MapImage {
public:
    MapImage(std::int32_t pendulums, std::int32_t maxColumns);

    // The line of a row's angles (rad), below the lines before it.
    void AddLine(std::span<const long double> angles);

    std::int64_t Lines() const;

    // Writes the map to file as an 8-bit palette PNG; throws MapError.
    void Save(const std::string& file) const;

private:
    ColumnBinning binning;
    std::vector<std::uint8_t> indices; // Lines() x Columns()
};

} // namespace soliton
