#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

class ChainForm;

// The course of the row since its last Reset, recorded as the window runs:
// after the Reset and after each tick or Step, the few values a row of
// soliton-run's CSV holds (the time, whether the first pendulum is driven,
// the front pendulum, the three energies and their total), never the angles,
// so a long run stays small. A change of the row where it stands (a kink
// placed, a drive started again) comes at the time of the last row, which is
// then recorded again: each row is of the row after every change made at its
// time, so a kink placed right after a Reset is in the first row, as in
// soliton-run's --kink.
class CourseRecorder : public QObject {
    Q_OBJECT

public:
    // Follows form's ChainReset, ChainAdvanced and ChainEdited.
    explicit CourseRecorder(ChainForm& form);

    // Rows recorded since the last Reset, the Reset's own row included; 0
    // before the first Reset.
    std::size_t Rows() const;

    // Throws std::runtime_error when nothing has been recorded, before the
    // first Reset.
    void CheckRecorded() const;

    // The course as soliton-run writes it, byte for byte: after ticks only,
    // what --ticks writes for the same setup, counting ticks; after Steps
    // only, what --steps writes, counting Steps; after both, a "step" column
    // counting integration steps since the Reset (a tick of soliton-run is
    // CourseTickSteps() of them).
    // Throws std::runtime_error as CheckRecorded does, or when a count does
    // not fit the column.
    std::string Csv() const;

    // Writes Csv() to the file at path, replacing the old file only once the
    // whole new one is written. Throws std::runtime_error naming the file;
    // the recording stays as it was, so it can be written elsewhere.
    void Export(const QString& path) const;

private:
    // What one row holds besides its run and its count.
    struct Row {
        long double Time;
        long double Kinetic;
        long double Potential;
        long double Spring;
        long double Total;
        std::int64_t Steps; // integration steps since the Reset
        std::int32_t Front;
        bool Driving;
    };

    void Restart();
    void Advanced(int steps);
    void Edited();
    void Record();

    ChainForm& form; // whose engine the course is read from
    std::vector<Row> rows;
    std::int64_t steps = 0;
    bool ticksOnly = true; // every advance since the Reset was a tick
};

} // namespace soliton
