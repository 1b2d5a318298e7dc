/*
 * Reads a study's summary CSV into its header and rows, checking that each row has the header's
 * width and starts with a set index from 1 to MaxSets. A file whose header ends in "ended" lacks
 * the warning column; its header gains ",warning" and each row an empty field, so callers see one
 * layout. CsvFields splits a line at commas, honouring double-quoted fields, and RunDidNotFinish
 * reads a row's ended field to tell runs stopped by a signal or an interruption.
 */
#include "study/summaryfile.h"

#include "study/sweep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps "\r\n" as it is; the reader strips the "\r" itself.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SummaryFileError(path + ": cannot be read: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    // Only a read error is refused here; an empty file comes back as empty text and is refused by
    // the caller.
    if (in.bad())
        throw SummaryFileError(path + ": cannot be read: " + std::strerror(errno));
    return text.str();
}

// The set index of a row's first field, a whole number from 1 to MaxSets.
std::int64_t SetIndex(const std::string& field)
{
    // MaxSets has 7 digits, so a longer field is already too large, and the length limit keeps
    // stoll from overflowing; signs and spaces are refused by the digit test.
    if (field.empty() || field.size() > 7 || field.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const std::int64_t set = std::stoll(field);
    // 0 means refused, so a field "0" is refused as well.
    return set <= MaxSets ? set : 0;
}

} // namespace

std::vector<std::string> CsvFields(std::string_view line)
{
    // Starts with one empty field, so "" gives one empty field and "a," gives two, the last empty.
    std::vector<std::string> fields(1);
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == ',') {
            fields.emplace_back();
        } else if (c == '"' && fields.back().empty()) {
            for (;;) {
                if (i == line.size())
                    throw std::invalid_argument("a quoted field is not closed");
                const char q = line[i++];
                if (q != '"') {
                    fields.back() += q;
                } else if (i < line.size() && line[i] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    break;
                }
            }
            // After the closing quote only a comma or the line's end may follow; the comma is
            // handled by the outer loop.
            if (i < line.size() && line[i] != ',')
                throw std::invalid_argument("text follows a quoted field");
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool RunDidNotFinish(const SetRow& row)
{
    std::vector<std::string> fields;
    try {
        fields = CsvFields(row.Line);
    } catch (const std::invalid_argument&) {
        // A row that cannot be split is not counted as cut short.
        return false;
    }
    if (fields.size() < 2)
        return false;
    // The field before the last, which is ended when warning is the last column, as in every
    // upgraded row.
    const std::string& ended = fields[fields.size() - 2];
    return ended.starts_with("The run's process was ended by signal") || ended.starts_with("Interrupted by");
}

SummaryFile ReadSummaryFile(const std::string& path, bool leaveOutCutLine)
{
    std::string text = ReadAll(path);
    if (text.empty())
        throw SummaryFileError(path + ": is empty, not the output of a study");
    SummaryFile file;
    // With leaveOutCutLine the unfinished last line is dropped and its number kept: "h\nr1\nr"
    // keeps "h\nr1\n", two breaks, so CutLine is 3.
    if (text.back() != '\n') {
        // A file of one unfinished line has no whole line to keep, so it is refused either way.
        if (!leaveOutCutLine || text.find('\n') == std::string::npos)
            throw SummaryFileError(path + ": its last line is cut off (no line break at its end)");
        text.resize(text.rfind('\n') + 1);
        file.CutLine = std::count(text.begin(), text.end(), '\n') + 1;
    }

    std::size_t widthOfHeader = 0;
    bool upgraded = false;
    std::size_t start = 0;
    // The text now ends in a line break, so the last find succeeds and start reaches text.size()
    // exactly.
    for (std::int64_t number = 1; start < text.size(); ++number) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Accepts lines ending in "\r\n".
        if (line.ends_with('\r'))
            line.pop_back();
        const std::string where = path + ": line " + std::to_string(number) + ": ";
        std::vector<std::string> fields;
        try {
            fields = CsvFields(line);
        } catch (const std::invalid_argument& e) {
            throw SummaryFileError(where + e.what());
        }
        if (number == 1) {
            if (fields.front() != "set")
                throw SummaryFileError(where + "the header does not start with the column set; not the output of a study");
            file.Header = line;
            widthOfHeader = fields.size();
            // An output made before the warning column: its rows are read
            // as if they had the column, empty.
            upgraded = fields.back() == "ended";
            if (upgraded)
                file.Header += ",warning";
            continue;
        }
        // Compares with the stored header, so in an upgraded file the old header line is caught by
        // adding ",warning" to it first.
        if (line == file.Header || (upgraded && line + ",warning" == file.Header))
            throw SummaryFileError(where + "the header again, as when an output is appended to its own file; "
                                           "only the first line may be the header");
        // Compared with the header's width before the upgrade, since an old file's rows lack the
        // warning field too.
        if (fields.size() != widthOfHeader)
            throw SummaryFileError(where + std::to_string(fields.size()) + " fields under a header of " +
                                   std::to_string(widthOfHeader));
        const std::int64_t set = SetIndex(fields.front());
        if (set == 0)
            throw SummaryFileError(where + "the set '" + fields.front() + "' is not a whole number from 1 to " +
                                   std::to_string(MaxSets));
        // An upgraded row gains a trailing comma, its empty warning field, matching the extended
        // header.
        file.Rows.push_back({set, upgraded ? line + "," : line});
    }
    return file;
}
