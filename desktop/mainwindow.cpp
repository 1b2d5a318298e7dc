/*
 * Builds the main window around the TForm1 form as its central widget, adds the menus, status
 * fields and helpers that act on that form, and wires the menu actions to the window's and the
 * form's slots. The file commands get their paths through Choose, which calls the ChooseFile
 * function set in the constructor, and show their errors in the form. ChoosePrecision keeps the
 * checked menu entry and the form's precision in step.
 */
#include "desktop/mainwindow.h"

#include "desktop/aboutdialog.h"
#include "analysiswindow/analysiswindow.h"
#include "desktop/courserecorder.h"
#include "playcommands/playcommands.h"
#include "desktop/presets.h"
#include "desktop/recentsetups.h"
#include "desktop/shortcutsdialog.h"
#include "desktop/stabilitywatch.h"
#include "desktop/statusfields.h"
#include "ui/unit1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), Form(new TForm1)
{
    setObjectName(QStringLiteral("MainWindow"));
    // Title and position are taken from the form, so the window opens where and as the form is
    // laid out.
    setWindowTitle(Form->windowTitle());
    move(Form->pos());

    // The form keeps the client area's size as its least size, so that the
    // bars are added to it, never taken from it.
    Form->setMinimumSize(Form->size());
    // The window takes ownership of the form here, as Qt's central widget.
    setCentralWidget(Form);

    // The menus come first, since the helpers below take their actions and menus.
    Actions = BuildMenus(*this);
    FillPresetsMenu(*Actions.PresetsMenu, *Form);
    Status = new StatusFields(*statusBar(), *Form);
    Stability = new StabilityWatch(*Form, *Status->AddField("Stability", QString()));
    Course = new CourseRecorder(*Form);
    Play = new PlayCommands(*Form, {Actions.Speeds, Actions.InsertKink, Actions.InsertAntikink, Actions.DriveAgain});
    Recent = new RecentSetups(*Actions.RecentMenu, [this](const QString& path) { OpenSetupFile(path); });
    // The file commands ask for paths only through this function.
    ChooseFile = [this](const FileRequest& request) { return ChooseFileWithDialog(this, request); };
    ConnectCommands();

    // The form's size plus the bars' heights, so the client area keeps the form's size.
    resize(Form->width(), menuBar()->sizeHint().height() + Form->height() + statusBar()->sizeHint().height());
}

void MainWindow::ConnectCommands()
{
    connect(Actions.OpenSetup, &QAction::triggered, this, &MainWindow::OpenSetup);
    connect(Actions.SaveSetup, &QAction::triggered, this, &MainWindow::SaveSetup);
    connect(Actions.SavePicture, &QAction::triggered, this, &MainWindow::SavePicture);
    connect(Actions.ExportCourse, &QAction::triggered, this, &MainWindow::ExportCourse);
    connect(Actions.Quit, &QAction::triggered, this, &QMainWindow::close);

    connect(Actions.ShowStatusBar, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
    connect(Actions.ShowAnalysis, &QAction::triggered, this, [this] { ToggleAnalysisWindow(Form); });
    connect(Actions.FitRow, &QAction::triggered, Form, &TForm1::FitRow);
    connect(Actions.TypedScale, &QAction::triggered, Form, &TForm1::TypedScale);

    connect(Actions.Reset, &QAction::triggered, Form, &TForm1::Button1Click);
    connect(Actions.StartStop, &QAction::triggered, Form, &TForm1::Button2Click);
    connect(Actions.Step, &QAction::triggered, Form, &TForm1::Button3Click);
    connect(Actions.PrecisionExtended, &QAction::triggered, this, [this] { ChoosePrecision(Precision::Extended); });
    connect(Actions.PrecisionDouble, &QAction::triggered, this, [this] { ChoosePrecision(Precision::Double); });

    connect(Actions.KeyboardShortcuts, &QAction::triggered, this, [this] {
        QList<QAction*> all;
        // The shortcuts are gathered from these four menus, in this order.
        for (const QMenu* menu : {Actions.FileMenu, Actions.ViewMenu, Actions.SimulationMenu, Actions.HelpMenu})
            all += menu->actions();
        ShowShortcuts(this, all);
    });
    connect(Actions.About, &QAction::triggered, this, [this] { ShowAbout(this); });
    connect(Actions.AboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void MainWindow::ChoosePrecision(Precision precision)
{
    (precision == Precision::Double ? Actions.PrecisionDouble : Actions.PrecisionExtended)->setChecked(true);
    Form->SetPrecision(precision);
}

void MainWindow::Report(const std::exception& error)
{
    Form->ShowError(QString::fromUtf8(error.what()));
}

bool MainWindow::Choose(const FileRequest& request, QString& path)
{
    // An empty path means none was chosen.
    path = ChooseFile(request);
    return !path.isEmpty();
}
