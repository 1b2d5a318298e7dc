/*
 * Holds finished rows in a map keyed by set and writes them in the given order, next advancing
 * past each row written.
 */
#include "study/orderedrows.h"

#include "files/csvwriter.h"

#include <cerrno>
#include <cstring>

namespace soliton {

OrderedRows::OrderedRows(std::FILE* out, std::vector<std::int64_t> order) : out(out), order(std::move(order)) {}

void OrderedRows::Write(const std::string& row)
{
    std::fputs(row.c_str(), out);
    std::fputc('\n', out);
}

void OrderedRows::Add(std::int64_t set, std::string row)
{
    held.emplace(set, std::move(row));
    // Keeps writing while the next due set is held. Example: order 1, 2, 3 with rows added 2, 3,
    // 1: nothing after 2 or 3, all three after 1.
    for (auto due = held.end(); next < order.size() && (due = held.find(order[next])) != held.end(); ++next) {
        Write(due->second);
        held.erase(due);
    }
    if (std::fflush(out) != 0 || std::ferror(out))
        throw OutputError(std::string("Cannot write the output: ") + std::strerror(errno));
}

void OrderedRows::WriteHeld()
{
    // Sets without a row are skipped, so the output has gaps instead of stopping at the first
    // missing set.
    for (; next < order.size(); ++next) {
        const auto row = held.find(order[next]);
        if (row == held.end())
            continue;
        Write(row->second);
        held.erase(row);
    }
    if (std::fflush(out) != 0 || std::ferror(out))
        throw OutputError(std::string("Cannot write the output: ") + std::strerror(errno));
}

} // namespace soliton
