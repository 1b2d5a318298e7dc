#pragma once

#include "mainwindow/filechooser.h"
#include "model/engine.h"
#include "model/scheme.h"
#include "mainwindow/menus.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>

namespace soliton {

class AnalysisWindow;
class CourseRecorder;
class GuideWindow;
class PresentationView;
class PlayCommands;
class StartCommands;
class RecentSetups;
class StabilityWatch;
class StatusFields;
class ChainForm;
class VideoRecording;

// The program's main window: the menu bar, the window of fixed controls
// (ChainForm, the central widget, whose client area keeps its size and every
// control its place) and the status bar. The outer window is as much taller
// as the two bars are high. The title bar shows the form's caption.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The central window of controls.
    ChainForm* Form;

    // The menus and their commands.
    MenuActions Actions;

    // The status bar's fields; later fields are added through it.
    StatusFields* Status;
    StabilityWatch* Stability; // says in the status bar when the run blows up

    // The course since the last Reset, for Export course as CSV.
    CourseRecorder* Course;

    // File > Open recent.
    RecentSetups* Recent;

    // Simulation > Speed, Insert kink…, Insert antikink… and Drive again.
    PlayCommands* Play;
    StartCommands* Starts; // Simulation > Start from

    // File > Record video….
    VideoRecording* Recording;

    // View > Presentation, made when first shown.
    PresentationView* Presentation = nullptr;

    // The screen the presentation view fills: by default the first screen
    // that does not show the main window (a projector beside the laptop's
    // own), else the main window's; View > Presentation screen chooses it by
    // its name.
    QString PresentationScreen;

    // Help > Guide, made when first shown.
    GuideWindow* Guide = nullptr;

    // The directories Help > Guide looks for the guide in, in order: by
    // default GuideDirectories(). Tests put others here.
    QStringList GuidePlaces;

    // Asks the user for a file to open or save: by default the platform's
    // file dialog; an empty string when the user cancels. Tests put a
    // stand-in here, since a modal dialog would wait for the user.
    std::function<QString(const FileRequest& request)> ChooseFile;

public slots:
    // File > Open setup…: asks for a setup file, then OpenSetupFile.
    void OpenSetup();

    // Reads the setup file at path into the fields, the check box, the
    // precision chosen and the speed, as if typed: the chain changes at the next Reset. A file that cannot be read
    // is reported through the form's ShowError and changes nothing. A file
    // read goes first in Open recent.
    void OpenSetupFile(const QString& path);

    // File > Save setup…: the fields' texts, the check box, the precision
    // chosen and the speed into a setup file. A text that does not convert is reported, as Reset would report
    // it, and nothing is written.
    void SaveSetup();

    // File > Open state…: asks for a state file, then OpenStateFile.
    void OpenState();

    // Puts the row back as the state file at path holds it (ChainForm::
    // ResetToState), then its parameters into the fields and its precision,
    // integrator and drive into the menus, for the next Reset. A file that
    // cannot be read, a state the engine refuses and one with drives again
    // still to come (which only soliton-run's run takes) are reported through
    // the form's ShowError and change nothing.
    void OpenStateFile(const QString& path);

    // File > Save state…: the row's whole state, at a step boundary, into a
    // state file. Without a row there is nothing to save, which is reported.
    void SaveState();

    // File > Save picture…: the image of the row as a PNG file.
    void SavePicture();

    // File > Export course as CSV…: the course since the last Reset.
    void ExportCourse();

    // File > Record video…: with start, asks for a file and starts recording
    // into it; without, stops the recording and puts the file in place. The
    // action stays checked exactly while a recording runs.
    void RecordVideo(bool start);

    // View > Presentation: with show, the presentation view full screen on
    // the chosen screen, with the main window's commands and their keys;
    // without, closes it. The action stays checked exactly while it shows.
    void ShowPresentation(bool show);

    // Help > Guide: the guide's window, found in GuidePlaces the first
    // time, raised the times after. A guide not found is reported through
    // the form's ShowError.
    void ShowGuide();

    // Simulation > Starting values: every field's starting text, the check
    // box cleared, the extended precision, the default speed and the
    // reference scheme (classic, held), as if
    // chosen by hand: the row changes at the next Reset.
    void StartingValues();

    // Simulation > Step one tick: with the animation stopped, one tick at the
    // speed chosen, exactly as the timer runs it, building the row first if
    // there is none, as Step does. Nothing while the animation runs.
    void StepTick();

    // Simulation > Precision: checks the entry of precision and chooses it
    // for the next Reset.
    void ChoosePrecision(Precision precision);

    // Simulation > Integrator and Simulation > Drive: checks the entries of
    // scheme and chooses it for the next Reset.
    void ChooseScheme(const Scheme& scheme);
    // Simulation > Ends: checks the entry of ends and has the next Reset
    // build the row with them.
    void ChooseEnds(const Ends& ends);

protected:
    // Quit: a recording under way is finished first.
    void closeEvent(QCloseEvent* event) override;

    // Unchecks View > Presentation when its view closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectCommands();

    // The analysis window, shown, its File menu's commands carried out here.
    AnalysisWindow* ShowAnalysis();

    // The analysis window's figure (its map or its charts) saved as a PNG or
    // SVG file the user chooses.
    void SaveFigure(QWidget& figure, const QString& caption, const QString& title);

    // The analysis window's kink course saved as CSV.
    void ExportKinks(const AnalysisWindow& analysis);

    // Asks for a file; false when the user cancels.
    bool Choose(const FileRequest& request, QString& path);

    void Report(const std::exception& error);
};

} // namespace soliton
