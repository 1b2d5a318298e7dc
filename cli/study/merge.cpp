#include "study/merge.h"

#include "files/csvwriter.h"
#include "study/summaryfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace soliton {

namespace {

// A row and the file it came from, to name both when two disagree.
struct Found {
    SetRow Row;
    const std::string* Path;
};

} // namespace

void MergeSummaries(std::span<const std::string> paths, std::FILE* out)
{
    std::string header;
    std::vector<Found> rows;
    for (const std::string& path : paths) {
        SummaryFile file = ReadSummaryFile(path, true);
        if (file.CutLine != 0)
            std::fprintf(stderr, "soliton-run: %s: line %lld was cut off and is left out\n", path.c_str(),
                         static_cast<long long>(file.CutLine));
        if (header.empty())
            header = file.Header;
        else if (file.Header != header)
            throw SummaryFileError(path + ": its columns differ from those of " + paths.front() +
                                   "; the outputs are not of one study");
        for (SetRow& row : file.Rows)
            rows.push_back({std::move(row), &path});
    }
    // A run that did not finish gives way to a row of the same set that did,
    // as --resume runs such a set again.
    std::stable_partition(rows.begin(), rows.end(), [](const Found& found) { return !RunDidNotFinish(found.Row); });
    std::stable_sort(rows.begin(), rows.end(), [](const Found& a, const Found& b) { return a.Row.Set < b.Row.Set; });
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].Row.Set == rows[i - 1].Row.Set && rows[i].Row.Line != rows[i - 1].Row.Line &&
            !RunDidNotFinish(rows[i].Row))
            throw SummaryFileError("Set " + std::to_string(rows[i].Row.Set) + " has different rows in " +
                                   *rows[i - 1].Path + " and " + *rows[i].Path);

    std::fprintf(out, "%s\n", header.c_str());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].Row.Set != rows[i - 1].Row.Set)
            std::fprintf(out, "%s\n", rows[i].Row.Line.c_str());
    if (std::fflush(out) != 0 || std::ferror(out))
        throw OutputError(std::string("Cannot write the output: ") + std::strerror(errno));
}

} // namespace soliton
