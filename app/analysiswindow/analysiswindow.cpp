/*
 * Runs the analysis window. It follows the form through four signals: ChainReset rebuilds
 * everything in Restart, Sampled adds lines from within a tick, ChainAdvanced counts steps and
 * reads the row again, and ChainEdited replaces the last course row. Every path ends in the same
 * Record, which feeds one time and row of angles to the space-time map, the kink tracker, the
 * energy history and the course, then refreshes the map view, the charts and the tracker panel.
 * The map exists only while there is a row, and each entry point returns early without it.
 * Exceptions are caught at each slot and shown through the form's error display.
 */
#include "analysiswindow/analysiswindow.h"

#include "form/drawchain.h"
#include "analysiswindow/energycharts.h"
#include "analysiswindow/figurespanel.h"
#include "model/engine.h"
#include "model/scheme.h"
#include "run/plan.h"
#include "analysiswindow/spacetimeview.h"
#include "analysiswindow/trackerpanel.h"
#include "form/chainform.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace soliton {

namespace {

// The map's slot: a tick of simulated time, or 1/32 s where ticks are
// shorter, which bounds the map to 2 048 lines.
double SlotOf(long double dt)
{
    // The 1/32 s floor caps the map: 64 seconds over 1/32 s slots gives 2 048 lines.
    return std::max(static_cast<double>(dt) * CourseTickSteps(), 1.0 / 32);
}

} // namespace

// Parenting to the form with Qt::Window makes this a separate top-level window that is still
// deleted with the form.
AnalysisWindow::AnalysisWindow(ChainForm* form) : QWidget(form, Qt::Window), form(form)
{
    setObjectName(QStringLiteral("AnalysisWindow"));
    setWindowTitle(QStringLiteral("Analysis"));

    mapView = new SpaceTimeView(this);
    charts = new EnergyCharts(this);
    figuresPanel = new FiguresPanel(this);
    trackerPanel = new TrackerPanel(this);

    auto* side = new QVBoxLayout;
    side->addWidget(figuresPanel);
    side->addWidget(trackerPanel);
    side->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(mapView, 0, 0);
    grid->addLayout(side, 0, 1, 2, 1);
    grid->addWidget(charts, 1, 0);
    // The map takes three fifths of the height and the charts two fifths; only the left column
    // stretches in width.
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    grid->setColumnStretch(0, 1);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("AnalysisFileMenu"));
    // The window has no status bar: the entries explain themselves in tooltips.
    file->setToolTipsVisible(true);
    // Each action gets an object name so it can be found by name, and the same text as both
    // tooltip and status tip.
    const auto add = [file](const char* name, const QString& text, const QString& tip) {
        QAction* action = file->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(tip);
        action->setStatusTip(tip);
        return action;
    };
    SaveMap = add("SaveMap", tr("Save &map…"), tr("The space-time map as a PNG picture or an SVG drawing"));
    SaveCharts = add("SaveCharts", tr("Save &charts…"), tr("The energy charts as a PNG picture or an SVG drawing"));
    ExportKinks = add("ExportKinks", tr("&Export kink course as CSV…"),
                      tr("The kink tracker's course since the Reset, in the columns of soliton-run --kinks"));
    grid->setMenuBar(bar);
    resize(1060, 900);

    // Reset, in-tick samples, advances and edits of the row all arrive as form signals.
    connect(form, &ChainForm::ChainReset, this, &AnalysisWindow::Restart);
    connect(form, &ChainForm::Sampled, this, &AnalysisWindow::TakeSample);
    connect(form, &ChainForm::ChainAdvanced, this, &AnalysisWindow::Advance);
    // A kink placed or a drive started again changes the row at the time of
    // the last line, which is read again.
    connect(form, &ChainForm::ChainEdited, this, &AnalysisWindow::Edited);
    Restart();
    // This must come after Restart, which sets the flag to true. A window opened on a row that has
    // already run (nonzero time) marks its course as not starting at the Reset.
    fromReset = form->Chain().Count() == 0 || form->Chain().Time() == 0;
}

void AnalysisWindow::Report(const std::exception& error)
{
    // The exception's message is shown by the form, not by this window.
    form->ShowError(QString::fromUtf8(error.what()));
}

void AnalysisWindow::Restart()
{
    try {
        // The view is detached before the map is destroyed, so it never holds a pointer to a freed
        // map.
        mapView->SetMap(nullptr, 0);
        map.reset();
        course.clear();
        steps = 0;
        // The form's step count at this point lets TakeSample count steps from the window's own
        // start.
        stepsBefore = form->StepsSinceReset();
        fromReset = true;
        energies.Clear();
        tracker.Clear();
        figures.reset();
        discrete.reset();
        trackerPanel->Clear();
        charts->Show(energies);
        const Engine& chain = form->Chain();
        // Without a row no map is made, so Advance, TakeSample and Edited do nothing until the
        // next Reset.
        if (chain.Count() == 0) {
            charts->ShowScheme(std::nullopt);
            figuresPanel->ShowNone(QStringLiteral("No row yet."));
            return;
        }
        const ChainParams params = chain.Params();
        charts->ShowScheme(chain.CurrentScheme());
        try {
            figures = CharacteristicFigures(params);
            QString whyNoDiscrete;
            // Failing to find the row's own kink is not fatal: the continuum figures still show,
            // and the message, ended with a period, is listed among the warnings.
            try {
                discrete = DiscreteKinkOf(params);
            } catch (const std::runtime_error& e) {
                whyNoDiscrete = QString::fromUtf8(e.what()) + QLatin1Char('.');
            }
            figuresPanel->Show(chain.CurrentScheme(), *figures, discrete, whyNoDiscrete);
        } catch (const std::invalid_argument& e) {
            figuresPanel->ShowNone(QString::fromUtf8(e.what()), chain.CurrentScheme());
        }
        // The tracker gets twice the wave speed, or infinity when there are no figures, and
        // whether the row's ends form a ring.
        tracker = KinkTracker(figures ? 2 * figures->WaveSpeed : std::numeric_limits<double>::infinity(),
                              chain.CurrentEnds().Ring);
        const double slot = SlotOf(params.Dt);
        // For example, a 1/32 s slot keeps ceil(64 × 32) = 2 048 lines, while a 0.5 s slot keeps
        // 128.
        map.emplace(chain.Count(), MapColumns, slot, static_cast<std::int32_t>(std::ceil(MapSeconds / slot)));
        // The view points into the optional's value; that pointer stays valid until the next
        // Restart detaches it.
        mapView->SetMap(&*map, static_cast<double>(params.Spacing));
        // The row as it stands becomes the first line of the map and the course.
        Record();
    } catch (const std::exception& error) {
        Report(error);
    }
}

void AnalysisWindow::Advance(int advanced)
{
    try {
        if (!map)
            return;
        // Steps accumulate since the Reset and are stored with each course row.
        steps += advanced;
        Record();
    } catch (const std::exception& error) {
        Report(error);
    }
}

void AnalysisWindow::TakeSample(const TickSample& sample)
{
    try {
        // A window opened while the tick's steps ran has read the row further on.
        if (!map || (!course.empty() && sample.Readouts.Time <= course.back().Time))
            return;
        // The form's step count since its Reset is shifted by the count when the window started.
        Record(sample.Steps - stepsBefore, sample.Readouts, sample.Driving, sample.Angles);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void AnalysisWindow::Edited()
{
    try {
        if (!map)
            return;
        // The last row is dropped first, so reading the same time again replaces it instead of
        // adding a second row at that time.
        if (!course.empty())
            course.pop_back();
        Record();
    } catch (const std::exception& error) {
        Report(error);
    }
}

QWidget& AnalysisWindow::MapFigure() const
{
    return *mapView;
}

QWidget& AnalysisWindow::ChartsFigure() const
{
    return *charts;
}

void AnalysisWindow::Record()
{
    // The form has just drawn the row and formed its energies.
    const Engine& chain = form->Chain();
    // The form's readouts give the energies; time and front are taken from the engine itself.
    RowReadouts shown = form->ShownReadouts();
    shown.Time = chain.Time();
    shown.Front = chain.Front();
    // The buffer is resized rather than rebuilt, so it is reused from one record to the next.
    angles.resize(static_cast<std::size_t>(chain.Count()));
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i] = chain.Angle(static_cast<std::int32_t>(i));
    Record(steps, shown, chain.Driving(), angles);
}

void AnalysisWindow::Record(std::int64_t stepsThen, const RowReadouts& shown, bool driving,
                            std::span<const long double> row)
{
    const double time = static_cast<double>(shown.Time);
    const double kinetic = static_cast<double>(shown.Kinetic);
    const double potential = static_cast<double>(shown.Potential);
    const double spring = static_cast<double>(shown.Spring);
    map->Add(time, row);
    // The spacing is read from the form's current engine on every record.
    const KinkReading& reading = tracker.Add(time, row, static_cast<double>(form->Chain().Params().Spacing));
    energies.Add(time, kinetic, potential, spring, driving);
    KinkCourseRow line;
    line.Steps = stepsThen;
    line.Time = shown.Time;
    line.Driving = driving;
    line.Front = shown.Front;
    line.Kinetic = shown.Kinetic;
    line.Potential = shown.Potential;
    line.Spring = shown.Spring;
    // The total is summed kinetic plus potential first, then bands, the same order used for the
    // tracker panel's energy.
    line.Total = (shown.Kinetic + shown.Potential) + shown.Spring;
    line.Position = reading.Position;
    line.Speed = reading.Speed;
    line.Charge = reading.NetCharge;
    course.push_back(line);

    // The views are refreshed after every line, so the window always shows the latest state.
    mapView->SetFront(shown.Front);
    charts->Show(energies);
    trackerPanel->Show(reading, figures, discrete, (kinetic + potential) + spring);
}

void AnalysisWindow::ShowRunWarning(const QString& warning)
{
    figuresPanel->AddWarning(warning);
}

AnalysisWindow* ShowAnalysisWindow(ChainForm* form)
{
    // Only a direct child AnalysisWindow is reused, so repeated calls show the same window instead
    // of opening another.
    auto* window = form->findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new AnalysisWindow(form);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void ToggleAnalysisWindow(ChainForm* form)
{
    auto* window = form->findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly);
    // A visible window is hidden; a hidden or missing one is shown, and made first if needed.
    if (window && window->isVisible())
        window->hide();
    else
        ShowAnalysisWindow(form);
}

} // namespace soliton
