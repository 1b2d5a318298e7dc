/*
 * Reads the CSV text of soliton-run into a header of names and rows of long double, and compares
 * two long doubles by their stored bits. ReadCsv takes each line-break-ended line, splits it at
 * commas with Fields, keeps the first as the header and parses every later field whole with
 * Number.
 */
#include "tests/support/csvtable.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace soliton {

namespace {

std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // With no comma left, comma is npos and comma - start wraps to a huge count that substr
        // clips to the line's end, so the last field, or an empty line's single empty field, is
        // kept.
        fields.emplace_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

long double Number(const std::string& field)
{
    char* end = nullptr;
    const long double value = std::strtold(field.c_str(), &end);
    // The empty check is needed because strtold consumes nothing from "" and still leaves end at
    // its terminator.
    if (field.empty() || *end != '\0')
        throw std::runtime_error("Not a number in the CSV: '" + field + "'");
    return value;
}

} // namespace

CsvTable ReadCsv(std::string_view text)
{
    CsvTable table;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            throw std::runtime_error("The CSV does not end with a line break");
        const std::vector<std::string> fields = Fields(text.substr(start, end - start));
        start = end + 1;
        if (table.Header.empty()) {
            table.Header = fields;
            continue;
        }
        if (fields.size() != table.Header.size())
            throw std::runtime_error("A CSV row of " + std::to_string(fields.size()) + " fields under a header of " +
                                     std::to_string(table.Header.size()));
        std::vector<long double>& row = table.Rows.emplace_back();
        for (const std::string& field : fields)
            row.push_back(Number(field));
    }
    return table;
}

bool SameBits(long double a, long double b)
{
    // Only the first 10 bytes, the 80 bits of the value, are compared; any padding bytes after
    // them are ignored.
    return std::memcmp(&a, &b, 10) == 0;
}

} // namespace soliton
