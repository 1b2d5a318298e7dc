/*
 * Records runs in memory for the Python module. CourseRecorder gives every row's angles to a kink
 * tracker, keeps each every-th sample and the stretch's last, and keeps the row's state when state
 * is set. MapRecorder bins the rows it keeps into one byte a column, line after line. CourseCsv
 * later turns kept rows into CSV bytes through an in-memory stream, so the writer that writes to
 * files is reused unchanged.
 */
#include "python/course.h"

#include "analysis/theory.h"
#include "files/csvwriter.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace soliton {

CourseRecorder::CourseRecorder(const RunPlan& plan, std::int32_t every, bool kinks, bool state, CourseRows& rows)
    : plan(plan), every(every), kinks(kinks), state(state), spacing(static_cast<double>(plan.Params.Spacing)),
      tracker(KinkSpeedLimit(plan.Params)), rows(rows)
{
}

bool CourseRecorder::Written(const Sample& sample) const
{
    // A sample is kept when its count is a multiple of every, or when it is the stratch's last.
    // With every 4 and a last count of 10, counts 4, 8 and 10 are kept, and count 0 if it comes.
    return sample.Count % every == 0 || IsLastSample(plan, sample);
}

bool CourseRecorder::WantsRow(const Sample& sample) const
{
    // With kinks every row is wanted, because the tracker must see each sample, not only those
    // written.
    return kinks || (state && Written(sample));
}

void CourseRecorder::Receive(const Sample& received, const SampleRow& row)
{
    Sample sample = received;
    if (kinks) {
        const KinkReading& reading = tracker.Add(static_cast<double>(sample.Time), row.Angles, spacing);
        sample.KinkPosition = reading.Position;
        sample.KinkSpeed = reading.Speed;
        sample.Charge = reading.NetCharge;
    }
    // The tracker is fed before this check, so its fitted speed rests on every sample even when
    // the row is dropped.
    if (!Written(sample))
        return;
    rows.Samples.push_back(sample);
    if (state) {
        // Angles and Velocities grow by one row of pendulums per written sample, so they stay
        // aligned with Samples.
        rows.Angles.insert(rows.Angles.end(), row.Angles.begin(), row.Angles.end());
        rows.Velocities.insert(rows.Velocities.end(), row.Velocities.begin(), row.Velocities.end());
    }
}

MapRecorder::MapRecorder(const RunPlan& plan, std::int32_t every, std::int32_t maxColumns)
    : plan(plan), every(every), binning(plan.Params.Count, maxColumns)
{
}

bool MapRecorder::WantsRow(const Sample& sample) const
{
    return sample.Count % every == 0 || IsLastSample(plan, sample);
}

void MapRecorder::Receive(const Sample& sample, const SampleRow& row)
{
    if (!WantsRow(sample))
        return;
    // Each kept row appends Columns() bytes at the end, so Indices holds line after line.
    const std::size_t start = indices.size();
    indices.resize(start + static_cast<std::size_t>(binning.Columns()));
    binning.Colour(row.Angles, std::span<std::uint8_t>(indices).subspan(start));
}

std::int64_t MapRecorder::Lines() const
{
    return static_cast<std::int64_t>(indices.size() / static_cast<std::size_t>(binning.Columns()));
}

std::string CourseCsv(const CourseRows& rows, Advance mode, bool exact, bool kinks, bool state,
                      std::int32_t pendulums)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    // The CSV writer writes to a FILE*, so a memory stream collects its bytes; buffer and size can
    // be read only after fclose.
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out)
        throw std::bad_alloc();
    // The normal return and the catch path share this lambda, so the stream is closed and the
    // buffer freed once on either path.
    const auto close = [&] {
        std::fclose(out);
        const std::string bytes(buffer, size);
        std::free(buffer);
        return bytes;
    };
    try {
        CsvWriter csv(out, mode, exact, state, pendulums, kinks);
        csv.WriteHeader();
        // Without state n is 0, so each row's spans are empty and no element of the state vectors
        // is read.
        const auto n = static_cast<std::size_t>(state ? pendulums : 0);
        for (std::size_t r = 0; r < rows.Samples.size(); ++r) {
            const std::span<const long double> angles(rows.Angles.data() + r * n, n);
            const std::span<const long double> velocities(rows.Velocities.data() + r * n, n);
            csv.WriteRow(rows.Samples[r], angles, velocities);
        }
        csv.Flush();
    } catch (...) {
        close();
        throw;
    }
    return close();
}

} // namespace soliton
