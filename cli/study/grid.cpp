/*
 * Builds a study's grid from its sweeps, refusing repeated names and oversized products, and turns
 * a set number back into one value index per sweep by mixed-radix decoding; it also reads --part
 * and lists the sets one part takes.
 */
#include "study/grid.h"

#include "text/numbertext.h"
#include "runner/options.h"

#include <stdexcept>
#include <string>

namespace soliton {

Grid::Grid(std::vector<Sweep> sweeps) : sweeps(std::move(sweeps))
{
    // Each sweep is compared only with those before it, so a repeat is reported at its second
    // appearance.
    for (std::size_t i = 0; i < this->sweeps.size(); ++i) {
        const Sweep& sweep = this->sweeps[i];
        for (std::size_t j = 0; j < i; ++j)
            if (this->sweeps[j].Name == sweep.Name)
                throw OptionError("--sweep: " + std::string(sweep.Name) + " is swept twice");
        const std::int64_t values = static_cast<std::int64_t>(sweep.Values.size());
        // Tests count * values > MaxSets by division, so the product is never formed where it
        // could overflow.
        if (count > MaxSets / values)
            throw OptionError("--sweep: the grid has more than " + std::to_string(MaxSets) +
                              " parameter sets, the most one study may have");
        count *= values;
    }
}

std::vector<std::size_t> Grid::ValueIndices(std::int64_t set) const
{
    if (set < 1 || set > count)
        throw std::out_of_range("There is no set " + std::to_string(set) + " among " + std::to_string(count));
    std::vector<std::size_t> indices(sweeps.size());
    // Sets are numbered from 1 but decoded as 0-based ranks, the last sweep being the lowest
    // digit. Example: sweeps of 3 and 4 values, set 7: rest 6, index 6 % 4 = 2 for the last, rest
    // 1, index 1 for the first.
    std::int64_t rest = set - 1;
    for (std::size_t i = sweeps.size(); i-- > 0;) {
        const std::int64_t values = static_cast<std::int64_t>(sweeps[i].Values.size());
        indices[i] = static_cast<std::size_t>(rest % values);
        rest /= values;
    }
    return indices;
}

Part ParsePart(std::string_view text)
{
    const std::size_t slash = text.find('/');
    const auto refuse = [&] { return OptionError("--part " + Quoted(text) + ": write I/K, the I-th of K shares, 1 <= I <= K"); };
    if (slash == std::string_view::npos)
        throw refuse();
    Part part;
    try {
        part.I = TextToInt32(text.substr(0, slash));
        part.K = TextToInt32(text.substr(slash + 1));
    } catch (const ConversionError&) {
        throw refuse();
    }
    if (part.I < 1 || part.K < part.I)
        throw refuse();
    return part;
}

std::vector<std::int64_t> SetsOfPart(std::int64_t count, Part part)
{
    std::vector<std::int64_t> sets;
    // Example: count 10, part 2/3 gives sets 2, 5 and 8.
    for (std::int64_t set = part.I; set <= count; set += part.K)
        sets.push_back(set);
    return sets;
}

} // namespace soliton
