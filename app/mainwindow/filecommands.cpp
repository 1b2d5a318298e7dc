// The File menu's commands of the main window.

#include "mainwindow/mainwindow.h"

#include "analysiswindow/analysiswindow.h"
#include "analysiswindow/figureexport.h"
#include "mainwindow/courserecorder.h"
#include "mainwindow/kinkexport.h"
#include "mainwindow/pictureexport.h"
#include "mainwindow/recentsetups.h"
#include "mainwindow/videorecording.h"
#include "setup/setup.h"
#include "state/statefile.h"
#include "text/numbertext.h"
#include "form/chainform.h"
#include "mainwindow/savefile.h"
#include "mainwindow/session.h"
#include "mainwindow/windowsetup.h"

#include <QAction>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace soliton {

namespace {

// The filter uses QFileDialog's "description (patterns);;…" form, and the last entry lets a file
// with any name be picked.
QString SetupFilter()
{
    return QObject::tr("Soliton setups (*.json);;All files (*)");
}

QString StateFilter()
{
    return QObject::tr("Soliton states (*.npz);;All files (*)");
}

} // namespace

// Choose returns false when the dialog is cancelled, so nothing is opened then.
void MainWindow::OpenSetup()
{
    QString path;
    if (Choose({tr("Open setup"), SetupFilter(), QStringLiteral("json"), false}, path))
        OpenSetupFile(path);
}

// The file is read and its starting states derived before the form is changed, so an exception
// from either leaves the fields, menus and recent list as they were.
void MainWindow::OpenSetupFile(const QString& path)
{
    try {
        const Setup setup = ReadSetupFile(path.toStdString());
        std::vector<StartState> starts = StartsOfSetup(setup);
        ShowSetup(*Form, setup);
        Form->SetStarts(std::move(starts));
        ChoosePrecision(setup.Precision);
        Form->SetSpeed(setup.Speed);
        ChooseScheme(setup.Method);
        ChooseEnds(setup.Ends);
        // Reached only when every step above succeeded, so a file that failed never enters Open
        // recent.
        Recent->Add(path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::SaveSetup()
{
    // SetupOfWindow runs before the dialog, so a field that does not convert is reported without
    // asking for a file.
    try {
        const Setup setup = SetupOfWindow(*Form);
        QString path;
        if (!Choose({tr("Save setup"), SetupFilter(), QStringLiteral("json"), true}, path))
            return;
        WriteSetupFile(path.toStdString(), setup);
        Recent->Add(path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::OpenState()
{
    QString path;
    if (Choose({tr("Open state"), StateFilter(), QStringLiteral("npz"), false}, path))
        OpenStateFile(path);
}

void MainWindow::OpenStateFile(const QString& path)
{
    try {
        const SavedState saved = ReadStateFile(path.toStdString());
        // A state with drive-again times still to come is refused before the form is touched, and
        // the message gives the first of those times in seconds.
        if (!saved.DriveAgainTimes.empty())
            throw std::invalid_argument(
                "The state " + Quoted(path.toStdString()) + " has the first pendulum still to be driven again at " +
                std::to_string(static_cast<double>(saved.DriveAgainTimes.front())) +
                " s, which only soliton-run's --start-from takes; the window drives again by Simulation > Drive "
                "again");
        const EngineState& state = saved.Engine;
        // The parameters, precision and method are captured by value, so the callback does not
        // refer to the local saved record.
        Form->ResetToState(state, [this, params = state.Params, precision = state.Precision,
                                   method = state.Method] {
            ShowParams(*Form, params);
            ChoosePrecision(precision);
            ChooseScheme(method);
        });
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::SaveState()
{
    try {
        // A chain of fewer than two pendulums counts as no row, and no file is asked for.
        if (Form->Chain().Count() < 2)
            throw std::invalid_argument("There is no row to save: press Reset to build one first");
        // The animation pauses while the file is asked for, so that the row
        // saved is the one on screen, and runs on afterwards.
        const bool running = Form->Timer1->isActive();
        // Button2Click toggles the animation, so it is called only when the animation was running,
        // which stops it.
        if (running)
            Form->Button2Click();
        // Restarts only when the animation ran before and nothing has restarted it since, so a
        // second Button2Click never stops it again.
        const auto resume = [this, running] {
            if (running && !Form->Timer1->isActive())
                Form->Button2Click();
        };
        QString path;
        // The inner try makes resume run on both the normal and the throwing path; the rethrow
        // then lets the outer catch report the error.
        try {
            if (Choose({tr("Save state"), StateFilter(), QStringLiteral("npz"), true}, path))
                Form->ReadAtStepBoundary([file = path.toStdString()](const Engine& engine) {
                    WriteStateFile(file, {engine.SaveState(), {}});
                });
        } catch (const std::exception&) {
            resume();
            throw;
        }
        resume();
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::SavePicture()
{
    try {
        // Anything CheckPicture throws is reported before a file is asked for.
        CheckPicture(*Form->Image1);
        QString path;
        if (Choose({tr("Save picture"), tr("PNG images (*.png)"), QStringLiteral("png"), true}, path))
            soliton::SavePicture(*Form->Image1, path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::ExportCourse()
{
    try {
        // As with the picture, an error from CheckRecorded is reported before the dialog opens.
        Course->CheckRecorded();
        QString path;
        if (Choose({tr("Export course as CSV"), tr("CSV files (*.csv)"), QStringLiteral("csv"), true}, path))
            Course->Export(path);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::RecordVideo(bool start)
{
    try {
        // The stopping path, also taken by closeEvent, unchecks the entry whatever the recording's
        // state.
        if (!start) {
            Actions.RecordVideo->setChecked(false);
            Recording->Stop();
            return;
        }
        // The entry stays unchecked until Start returns, so a cancelled dialog or an exception
        // from Start leaves it unchecked.
        Actions.RecordVideo->setChecked(false);
        if (Recording->Recording())
            return;
        QString path;
        if (!Choose({tr("Record video"),
                     tr("WebM videos (*.webm);;MP4 videos (*.mp4);;Animated GIF (*.gif);;Animated WebP (*.webp)"),
                     QStringLiteral("webm"), true},
                    path))
            return;
        Recording->Start(path, Actions.RecordReadouts->isChecked());
        Actions.RecordVideo->setChecked(true);
    } catch (const std::exception& error) {
        Report(error);
    }
}

AnalysisWindow* MainWindow::ShowAnalysis()
{
    // Whether the form already has an analysis window as a direct child decides whether one is
    // made and wired here.
    const bool made = Form->findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
    AnalysisWindow* analysis = made ? ShowAnalysisWindow(Form) : new AnalysisWindow(Form);
    // Restoring its place, installing the filter and connecting its File menu happen only when the
    // window is first made, so each of its actions is connected once.
    if (!made) {
        RestoreAnalysisPlace(*analysis, *this);
        // The filter lets eventFilter save the window's place whenever it hides.
        analysis->installEventFilter(this);
        ShowAnalysisWindow(Form);
        connect(analysis->SaveMap, &QAction::triggered, this, [this, analysis] {
            SaveFigure(analysis->MapFigure(), tr("Save map"), tr("Space-time map"));
        });
        connect(analysis->SaveCharts, &QAction::triggered, this, [this, analysis] {
            SaveFigure(analysis->ChartsFigure(), tr("Save charts"), tr("Energies against time"));
        });
        connect(analysis->ExportKinks, &QAction::triggered, this, [this, analysis] { ExportKinks(*analysis); });
    }
    return analysis;
}

void MainWindow::SaveFigure(QWidget& figure, const QString& caption, const QString& title)
{
    try {
        QString path;
        if (!Choose({caption, tr("PNG images (*.png);;SVG drawings (*.svg)"), QStringLiteral("png"), true}, path))
            return;
        // The format comes from the chosen path, so the extension typed or added decides between
        // PNG and SVG; a name typed without one gets "png".
        const QByteArray bytes = FigureBytes(figure, FigureFormatOfPath(path), title);
        // The byte array is viewed without copying; its size is never negative, so the cast to
        // std::size_t keeps its value.
        SaveFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::ExportKinks(const AnalysisWindow& analysis)
{
    try {
        // A kink course that does not start at a Reset cannot be numbered from it, so it is
        // refused before anything is asked.
        if (!analysis.KinkCourseFromReset())
            throw std::runtime_error("The analysis window was opened after the row had moved, so its kink course "
                                     "does not start at the Reset: press Reset to record it from the start");
        // The CSV is formed before the dialog, so an empty course is reported by KinkCourseCsv
        // without asking for a file.
        const std::string text = KinkCourseCsv(analysis.KinkCourse());
        QString path;
        if (Choose({tr("Export kink course as CSV"), tr("CSV files (*.csv)"), QStringLiteral("csv"), true}, path))
            SaveFile(path, text);
    } catch (const std::exception& error) {
        Report(error);
    }
}

} // namespace soliton
