#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// The CSV written by soliton-run, read back: its header's column names and
// every row's values as long double (strtold takes the decimal and the
// hexadecimal forms alike, and the integers exactly).
struct CsvTable {
    std::vector<std::string> Header;
    std::vector<std::vector<long double>> Rows;
};

// Throws std::runtime_error for a field that is not entirely a number or a row
// whose width differs from the header's.
CsvTable ReadCsv(std::string_view text);

// Bit for bit equality of the 80 bits of the x87 format.
bool SameBits(long double a, long double b);

} // namespace soliton
