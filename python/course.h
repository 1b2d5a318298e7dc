#pragma once

#include "analysis/kinktracker.h"
#include "analysis/mapbinning.h"
#include "model/chain.h"
#include "run/plan.h"
#include "run/receiver.h"
#include "run/sample.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace soliton {

// The rows of a course as soliton-run writes them, kept in memory: the
// sample of every row and, with state, the row's angles and angular
// velocities one row after another.
struct CourseRows {
    std::vector<Sample> Samples;
    std::vector<long double> Angles;     // Samples.size() x pendulums, rad
    std::vector<long double> Velocities; // the same, rad/s
};

// Keeps the course of a stretch as soliton-run's course writer keeps it: the
// kink columns from a tracker that sees every sample, and every every-th
// sample and the last of the stretch of plan as a row.
class CourseRecorder final : public Receiver {
public:
    CourseRecorder(const RunPlan& plan, std::int32_t every, bool kinks, bool state, CourseRows& rows);

    bool WantsRow(const Sample& sample) const override;
    void Receive(const Sample& sample, const SampleRow& row) override;

private:
    bool Written(const Sample& sample) const;

    const RunPlan& plan;
    std::int32_t every;
    bool kinks;
    bool state;
    double spacing;
    KinkTracker tracker;
    CourseRows& rows;
};

// Keeps the space-time map of a stretch as soliton-run's --map draws it: a
// line of palette entries (analysis/colourmap.h) for every row a course of
// every every-th sample keeps, the row binned into at most maxColumns
// columns; one byte a column, whatever the row's length.
class MapRecorder final : public Receiver {
public:
    MapRecorder(const RunPlan& plan, std::int32_t every, std::int32_t maxColumns);

    bool WantsRow(const Sample& sample) const override;
    void Receive(const Sample& sample, const SampleRow& row) override;

    const ColumnBinning& Binning() const { return binning; }
    // Lines() x Binning().Columns() palette entries, the first line first.
    const std::vector<std::uint8_t>& Indices() const { return indices; }
    std::int64_t Lines() const;

private:
    const RunPlan& plan;
    std::int32_t every;
    ColumnBinning binning;
    std::vector<std::uint8_t> indices;
};

// The bytes soliton-run writes for the course of rows (CsvWriter): the
// header for mode, the kink columns with kinks, the angles and velocities of
// pendulums pendulums with state, numbers exact or with 21 digits.
std::string CourseCsv(const CourseRows& rows, Advance mode, bool exact, bool kinks, bool state,
                      std::int32_t pendulums);

} // namespace soliton
