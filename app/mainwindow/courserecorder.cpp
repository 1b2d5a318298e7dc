/*
 * Records a compact course of the row and renders it as CSV through CsvWriter. The constructor
 * hooks the form's reset, advance and edit signals: Restart clears and records a first row,
 * Advanced adds steps and records, and Edited replaces the last row; an advance or edit before any
 * reset is ignored. Csv turns the rows into Samples, writes them into a memory stream and returns
 * the text, which Export hands to SaveFile.
 */
#include "mainwindow/courserecorder.h"

#include "model/chain.h"
#include "files/csvwriter.h"
#include "form/drawchain.h"
#include "model/engine.h"
#include "run/plan.h"
#include "mainwindow/savefile.h"
#include "form/chainform.h"


#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace soliton {

namespace {

// A stream that collects what is written to it in memory (POSIX
// open_memstream), so that CsvWriter's rows can go to a file as a whole.
class MemoryStream {
public:
    // open_memstream sets buffer and size itself, keeping them current at each flush and at close.
    MemoryStream() : file(open_memstream(&buffer, &size))
    {
        if (!file)
            throw std::runtime_error(std::string("Cannot form the course's CSV: ") + std::strerror(errno));
    }

    ~MemoryStream()
    {
        if (file)
            std::fclose(file);
        // The buffer is the caller's to free; Take copies it into a string, so it is freed here in
        // every case.
        std::free(buffer);
    }

    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* File() const
    {
        return file;
    }

    // Everything written, once the stream is closed.
    std::string Take()
    {
        std::fclose(file);
        // Nulled so that the destructor does not close the stream a second time.
        file = nullptr;
        return std::string(buffer, size);
    }

private:
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file;
};

} // namespace

CourseRecorder::CourseRecorder(ChainForm& form) : QObject(&form), form(form)
{
    connect(&form, &ChainForm::ChainReset, this, &CourseRecorder::Restart);
    connect(&form, &ChainForm::ChainAdvanced, this, &CourseRecorder::Advanced);
    connect(&form, &ChainForm::ChainEdited, this, &CourseRecorder::Edited);
}

std::size_t CourseRecorder::Rows() const
{
    return rows.size();
}

void CourseRecorder::Restart()
{
    rows.clear();
    steps = 0;
    ticksOnly = true;
    Record();
}

void CourseRecorder::Advanced(int advanced)
{
    if (rows.empty())
        return;
    steps += advanced;
    // Once an advance other than a tick comes, ticksOnly stays false until the next Restart.
    ticksOnly = ticksOnly && advanced == CourseTickSteps();
    Record();
}

void CourseRecorder::Edited()
{
    if (rows.empty())
        return;
    // The last row stands for the same time, so it is replaced by the state after the edit rather
    // than followed by a second row.
    rows.pop_back();
    Record();
}

// Every row follows a drawing of the row, whose front and energies it takes.
void CourseRecorder::Record()
{
    const Engine& chain = form.Chain();
    const RowReadouts& shown = form.ShownReadouts();
    Row row;
    row.Time = chain.Time();
    row.Driving = chain.Driving();
    row.Front = chain.Front();
    row.Kinetic = shown.Kinetic;
    row.Potential = shown.Potential;
    row.Spring = shown.Spring;
    row.Total = (row.Kinetic + row.Potential) + row.Spring;
    row.Steps = steps;
    rows.push_back(row);
}

void CourseRecorder::CheckRecorded() const
{
    if (rows.empty())
        throw std::runtime_error("There is no course to export yet: press Reset, then Start/Stop or Step");
}

std::string CourseRecorder::Csv() const
{
    CheckRecorded();
    // Only a step count is bounded: with ticksOnly the count is the row's index. For example,
    // 3000000000 steps exceed 2147483647.
    if (!ticksOnly && steps > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("The course has " + std::to_string(steps)
                                 + " steps since its Reset, more than its CSV can count");

    MemoryStream stream;
    CsvWriter csv(stream.File(), ticksOnly ? Advance::Ticks : Advance::Steps, false, false, 0);
    csv.WriteHeader();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        Sample sample;
        sample.Run = 1;
        // With ticksOnly, row i counts ticks, the Reset's row being 0; otherwise it gives the
        // integration steps since the Reset.
        sample.Count = static_cast<std::int32_t>(ticksOnly ? static_cast<std::int64_t>(i) : row.Steps);
        sample.Time = row.Time;
        sample.Driving = row.Driving;
        sample.Front = row.Front;
        sample.Kinetic = row.Kinetic;
        sample.Potential = row.Potential;
        sample.Spring = row.Spring;
        sample.Total = row.Total;
        csv.WriteRow(sample, {}, {});
    }
    // Flushed before Take so that every buffered row is in memory.
    csv.Flush();
    return stream.Take();
}

void CourseRecorder::Export(const QString& path) const
{
    SaveFile(path, Csv());
}

} // namespace soliton
