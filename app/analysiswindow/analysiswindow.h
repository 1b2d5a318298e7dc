#pragma once

#include "analysis/discretekink.h"
#include "analysis/energyhistory.h"
#include "analysis/kinktracker.h"
#include "analysis/spacetimemap.h"
#include "analysis/theory.h"
#include "analysiswindow/kinkcourse.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QAction;

namespace soliton {

class EnergyCharts;
class FiguresPanel;
class SpaceTimeView;
class ChainForm;
class TrackerPanel;
struct RowReadouts;
struct TickSample;

// A window of its own beside the main one that follows the running row: its
// space-time map, its energies against time, the chain's characteristic
// figures and the kink tracker. It adds a line and a point after every
// CourseTickSteps() steps within a tick and after every redraw of a tick or a Step and starts afresh at every Reset; it only reads
// the row, through the form's engine of either precision, so opening or
// closing it changes nothing in the simulation. The cost of following is bounded: the map is binned and kept
// for a fixed stretch of time, the energy history is thinned.
class AnalysisWindow : public QWidget {
    Q_OBJECT

public:
    // Columns of the window's map at most; longer rows are binned.
    static constexpr std::int32_t MapColumns = 1024;

    // Simulated seconds the map keeps at least.
    static constexpr double MapSeconds = 64;

    // A window following form, owned by it and closed with it. Shows the row
    // there is, if any.
    explicit AnalysisWindow(ChainForm* form);

    // What the window holds, for tests: the map (none without a row), the
    // energies, the tracker.
    const SpaceTimeMap* Map() const { return map ? &*map : nullptr; }
    const EnergyHistory& Energies() const { return energies; }
    const KinkTracker& Tracker() const { return tracker; }
    const FiguresPanel& Figures() const { return *figuresPanel; }
    const TrackerPanel& Readout() const { return *trackerPanel; }
    const EnergyCharts& Charts() const { return *charts; }

    // The widgets of the map and of the energy charts, as saved.
    QWidget& MapFigure() const;
    QWidget& ChartsFigure() const;

    // The tracker's course since the Reset: a row after the Reset, after
    // every CourseTickSteps() steps within a tick and after every tick or Step; a change of the row where it stands (a kink placed,
    // a drive again) takes the last row again.
    const std::vector<KinkCourseRow>& KinkCourse() const { return course; }

    // Whether that course starts at the row's Reset: not when the window was
    // opened on a row that had already moved.
    bool KinkCourseFromReset() const { return fromReset; }

    // The window's File menu: the map and the charts saved as PNG or SVG, the
    // tracker's course exported as CSV. Their owner (the main window) carries
    // them out: it asks for the file and writes it.
    QAction* SaveMap;
    QAction* SaveCharts;
    QAction* ExportKinks;

    // Lists warning, about the run shown, among the figures' warnings until
    // the next row is built.
    void ShowRunWarning(const QString& warning);

public slots:
    // The main window built a new row: forget everything and take its first line.
    void Restart();

    // The main window advanced the row by steps steps and drew it: add its line.
    void Advance(int steps);

private:
    // The row was changed where it stands: read it again, the course's last
    // row taken again.
    void Edited();

    // The form sampled the row within a tick: add its line.
    void TakeSample(const TickSample& sample);

    // Reads the row once more into the map, the tracker and the energies, and
    // shows them; the course gains a row.
    void Record();

    // The row read after stepsThen steps since the window's start: into the
    // map, the tracker, the energies and the course.
    void Record(std::int64_t stepsThen, const RowReadouts& shown, bool driving, std::span<const long double> row);

    void Report(const std::exception& error);

    ChainForm* form;
    std::optional<SpaceTimeMap> map;
    // The row's angles read from the form's engine at each record, kept to
    // spare an allocation per tick.
    std::vector<long double> angles;
    EnergyHistory energies;
    KinkTracker tracker;
    std::optional<ChainFigures> figures;
    std::optional<DiscreteKinkFigures> discrete; // the row's own kink, where it has one
    std::vector<KinkCourseRow> course;
    std::int64_t steps = 0; // since the Reset
    std::int64_t stepsBefore = 0; // the form's steps since its Reset when the window started
    bool fromReset = true;

    SpaceTimeView* mapView;
    EnergyCharts* charts;
    FiguresPanel* figuresPanel;
    TrackerPanel* trackerPanel;
};

// Shows the analysis window of form, making it on first use, and brings it to
// the front; the View menu's Analysis command. Returns the window.
AnalysisWindow* ShowAnalysisWindow(ChainForm* form);

// Hides form's analysis window when it is shown, and shows it otherwise, as
// View > Analysis (F7) does.
void ToggleAnalysisWindow(ChainForm* form);

} // namespace soliton
