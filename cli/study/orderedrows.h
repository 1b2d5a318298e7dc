#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace soliton {

// Writes the rows of a study in the order of its sets, each as soon as every
// set before it has its row, however the runs finish.
class OrderedRows {
public:
    // order: the sets whose rows are due, in the order they are written.
    OrderedRows(std::FILE* out, std::vector<std::int64_t> order);

    // The finished row of set, without its line break. Writes it and every
    // held row it unblocks, and flushes them. Throws OutputError when the
    // output cannot be written.
    void Add(std::int64_t set, std::string row);

    // Writes the rows still held behind a set without one, in order, and
    // flushes them: what an interrupted study leaves.
    void WriteHeld();

private:
    void Write(const std::string& row);

    std::FILE* out;
    std::vector<std::int64_t> order;
    std::size_t next = 0;                      // index in order of the next row due
    std::map<std::int64_t, std::string> held; // finished rows waiting for an earlier one
};

} // namespace soliton
