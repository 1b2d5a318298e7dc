/*
 * Turns the kink tracker's rows into CSV text through CsvWriter, writing into an in-memory stream
 * and copying the result into a string. Each row is checked to decide whether the course advances
 * by whole ticks, which sets the counting column and the count written per row. Every failure is
 * thrown as an exception, with the stream closed and its buffer freed first.
 */
#include "mainwindow/kinkexport.h"

#include "files/csvwriter.h"
#include "run/plan.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace soliton {

std::string KinkCourseCsv(const std::vector<KinkCourseRow>& rows)
{
    if (rows.empty())
        throw std::runtime_error("There is no kink course to export yet: open the analysis window, then press Reset");
    // Ticks mode holds only if row i lies exactly i ticks after the Reset: with CourseTickSteps()
    // of 300, steps 0, 300, 600 keep it, and one row at 450 switches the whole course to steps.
    bool ticksOnly = true;
    for (std::size_t i = 0; i < rows.size(); ++i)
        ticksOnly = ticksOnly && rows[i].Steps == std::int64_t{CourseTickSteps()} * static_cast<std::int64_t>(i);
    // In ticks mode the count is the row's index; in steps mode only the last row's step count is
    // checked against the 32-bit Count field.
    if (!ticksOnly && rows.back().Steps > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("The kink course has " + std::to_string(rows.back().Steps) +
                                 " steps since its Reset, more than its CSV can count");

    char* buffer = nullptr;
    std::size_t size = 0;
    // open_memstream gives a stream that writes into a buffer it grows itself; buffer and size
    // hold their final values only after the stream is flushed or closed.
    std::FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        throw std::runtime_error(std::string("Cannot form the kink course's CSV: ") + std::strerror(errno));
    try {
        CsvWriter csv(stream, ticksOnly ? Advance::Ticks : Advance::Steps, false, false, 0, true);
        csv.WriteHeader();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const KinkCourseRow& row = rows[i];
            Sample sample;
            sample.Run = 1;
            sample.Count = static_cast<std::int32_t>(ticksOnly ? static_cast<std::int64_t>(i) : row.Steps);
            sample.Time = row.Time;
            sample.Driving = row.Driving;
            sample.Front = row.Front;
            sample.Kinetic = row.Kinetic;
            sample.Potential = row.Potential;
            sample.Spring = row.Spring;
            sample.Total = row.Total;
            sample.KinkPosition = row.Position;
            sample.KinkSpeed = row.Speed;
            sample.Charge = row.Charge;
            csv.WriteRow(sample, {}, {});
        }
        csv.Flush();
    } catch (...) {
        std::fclose(stream);
        std::free(buffer);
        throw;
    }
    // The stream is closed before the string is made, so buffer and size hold everything written.
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

} // namespace soliton
