#include "study/summaryfile.h"

#include "model/ends.h"
#include "model/scheme.h"
#include "study/summary.h"
#include "study/sweep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>

namespace soliton {

namespace {

std::string ReadAll(const std::string& path)
{
    // A folder opens as a file that reads as empty.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw SummaryFileError(path + ": it is a folder, not the output of a study");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SummaryFileError(path + ": cannot be read: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw SummaryFileError(path + ": cannot be read: " + std::strerror(errno));
    return text.str();
}

// The set index of a row's first field, a whole number from 1 to MaxSets.
std::int64_t SetIndex(const std::string& field)
{
    if (field.empty() || field.size() > 7 || field.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const std::int64_t set = std::stoll(field);
    return set <= MaxSets ? set : 0;
}

// An output of an earlier version, told by its last column: the columns it
// lacks at the end, and the fields its rows are read with for them. Its runs
// were all stepped by the reference scheme, on rows of the reference ends.
struct Upgrade {
    std::string Header;
    std::string Fields;
};

std::optional<Upgrade> UpgradeOf(std::string_view lastColumn)
{
    const std::string ends = "," + EndsName(DefaultEnds);
    const std::string scheme = std::string(",") + IntegratorName(Integrator::Classic) + "," + DriveName(Drive::Held);
    // Nor did they start from anything but the row at rest and its kinks,
    // which they did not record: their start is empty.
    // Nor had they the kink's last place, stop and mean speed: empty.
    const std::string kinkHeader = ",kink-position,stop-time,leg-speed";
    const std::string kinkFields = ",,,";
    if (lastColumn == "ended")
        return Upgrade{",warning,integrator,drive,ends,start" + kinkHeader, "," + scheme + ends + "," + kinkFields};
    if (lastColumn == "warning")
        return Upgrade{",integrator,drive,ends,start" + kinkHeader, scheme + ends + "," + kinkFields};
    if (lastColumn == "drive")
        return Upgrade{",ends,start" + kinkHeader, ends + "," + kinkFields};
    if (lastColumn == "ends")
        return Upgrade{",start" + kinkHeader, "," + kinkFields};
    if (lastColumn == "start")
        return Upgrade{kinkHeader, kinkFields};
    return std::nullopt;
}

// How many columns of a row follow ended.
std::size_t ColumnsAfterEnded()
{
    const std::span<const SummaryColumn> columns = SummaryColumns();
    std::size_t ended = 0;
    while (columns[ended].Name != "ended")
        ++ended;
    return columns.size() - 1 - ended;
}

} // namespace

std::vector<std::string> CsvFields(std::string_view line)
{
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
        return false;
    }
    const std::size_t after = ColumnsAfterEnded();
    if (fields.size() < after + 2)
        return false;
    const std::string& ended = fields[fields.size() - 1 - after];
    return ended.starts_with("The run's process was ended by signal") || ended.starts_with("Interrupted by");
}

SummaryFile ReadSummaryFile(const std::string& path, bool leaveOutCutLine)
{
    std::string text = ReadAll(path);
    if (text.empty())
        throw SummaryFileError(path + ": is empty, not the output of a study");
    SummaryFile file;
    if (text.back() != '\n') {
        if (!leaveOutCutLine || text.find('\n') == std::string::npos)
            throw SummaryFileError(path + ": its last line is cut off (no line break at its end)");
        text.resize(text.rfind('\n') + 1);
        file.CutLine = std::count(text.begin(), text.end(), '\n') + 1;
    }

    std::size_t widthOfHeader = 0;
    std::optional<Upgrade> upgrade;
    std::size_t start = 0;
    for (std::int64_t number = 1; start < text.size(); ++number) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end + 1;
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
            // An output of an earlier version: its rows are read as if they
            // had the columns added since.
            upgrade = UpgradeOf(fields.back());
            if (upgrade)
                file.Header += upgrade->Header;
            continue;
        }
        if (line == file.Header || (upgrade && line + upgrade->Header == file.Header))
            throw SummaryFileError(where + "the header again, as when an output is appended to its own file; "
                                           "only the first line may be the header");
        if (fields.size() != widthOfHeader)
            throw SummaryFileError(where + std::to_string(fields.size()) + " fields under a header of " +
                                   std::to_string(widthOfHeader));
        const std::int64_t set = SetIndex(fields.front());
        if (set == 0)
            throw SummaryFileError(where + "the set '" + fields.front() + "' is not a whole number from 1 to " +
                                   std::to_string(MaxSets));
        file.Rows.push_back({set, upgrade ? line + upgrade->Fields : line});
    }
    return file;
}

} // namespace soliton
