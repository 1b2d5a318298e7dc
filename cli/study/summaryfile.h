#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// A study's output that cannot be read back: the message names the file, the
// line and what is wrong with it.
class SummaryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A row of a study's output.
struct SetRow {
    std::int64_t Set = 0; // its first field
    std::string Line;     // the whole row, without its line break
};

// A study's output read back: a header whose first column is "set", and rows.
struct SummaryFile {
    std::string Header;
    std::vector<SetRow> Rows; // as they stand in the file
    std::int64_t CutLine = 0; // the number of a last line cut off and left out, or 0
};

// Whether row, read by ReadSummaryFile, is of a run that did not end by
// itself: its process was ended by a signal, or it was interrupted. Such a
// set is run again on --resume, and a row of it gives way to another row of
// the same set on --merge.
bool RunDidNotFinish(const SetRow& row);

// The fields of one CSV line; a field may be quoted ("a, ""b""").
// Throws std::invalid_argument for a quote left open or text after one.
std::vector<std::string> CsvFields(std::string_view line);

// Reads the output of a study from path. Every row must have the header's
// width and a set index from 1 to MaxSets, and the file must end with a line
// break: an output cut off mid-row is refused, not half read, unless
// leaveOutCutLine, when that last line is left out and its number noted. Line
// ends may be CRLF. A second header (an output appended to its own file) is
// refused, named as such. An output of an earlier version, whose last column
// is ended or warning, is read with the columns added since: warning empty,
// integrator classic and drive held, as all its runs were.
// Throws SummaryFileError.
SummaryFile ReadSummaryFile(const std::string& path, bool leaveOutCutLine = false);

} // namespace soliton
