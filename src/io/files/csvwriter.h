#pragma once

#include "run/sample.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>

namespace soliton {

// Standard output could not be written (a full disk, a closed pipe).
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the rows of a run as CSV, in the C locale: decimal numbers with 21
// significant digits, enough for any 64-bit significand to read back the same,
// or C99 hexadecimal floats. Booleans are written 1 and 0.
class CsvWriter {
public:
    // With kinks, every row carries the leading kink's position and speed and
    // the net charge, an empty field for a value the sample has not; with
    // state, the angles and angular velocities of pendulums pendulums.
    CsvWriter(std::FILE* out, Advance mode, bool exact, bool state, std::int32_t pendulums, bool kinks = false);

    void WriteHeader();

    // Throws OutputError once a write has failed, so that a run stops at a
    // full disk rather than compute rows that are lost.
    void WriteRow(const Sample& sample, std::span<const long double> phi, std::span<const long double> omega);

    // Hands every row written so far to the system; throws OutputError when
    // it, or any write before it, failed.
    void Flush();

private:
    void Number(long double value);
    void Optional(std::optional<double> value);
    void Series(const char* name);

    std::FILE* out;
    Advance mode;
    const char* numberFormat;
    bool state;
    std::int32_t pendulums;
    bool kinks;
};

} // namespace soliton
