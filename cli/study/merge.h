#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace soliton {

// Writes the rows of the study outputs at paths to out, under their common
// header written once, in set order; a set found twice with the same row is
// written once. Everything is read and checked before anything is written:
// throws SummaryFileError for a file that cannot be read, headers that differ,
// or a set with two different rows, and OutputError when out cannot be written.
void MergeSummaries(std::span<const std::string> paths, std::FILE* out);

} // namespace soliton
