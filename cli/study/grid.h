#pragma once

#include "study/sweep.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace soliton {

// Every combination of the values of some sweeps: the parameter sets of a
// study, numbered from 1, the last sweep's value changing fastest.
class Grid {
public:
    // Throws OptionError for a grid of more than MaxSets sets, and for a
    // parameter swept twice.
    explicit Grid(std::vector<Sweep> sweeps);

    const std::vector<Sweep>& Sweeps() const { return sweeps; }

    std::int64_t Count() const { return count; }

    // For set 1 to Count, the index into each sweep's Values.
    std::vector<std::size_t> ValueIndices(std::int64_t set) const;

private:
    std::vector<Sweep> sweeps;
    std::int64_t count = 1;
};

// One of K shares of a study's sets: the I-th takes sets I, I + K, I + 2K, ...
struct Part {
    std::int64_t I = 1;
    std::int64_t K = 1;
};

// Reads the value of --part, I/K with 1 <= I <= K. Throws OptionError.
Part ParsePart(std::string_view text);

// The sets of part among sets 1 to count, in order.
std::vector<std::int64_t> SetsOfPart(std::int64_t count, Part part);

} // namespace soliton
