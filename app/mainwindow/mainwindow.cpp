/*
 * Builds the main window around the ChainForm, creates the menus and the helper objects that serve
 * them, and connects every menu entry to the form or to a handler here. ChoosePrecision,
 * ChooseScheme and ChooseEnds keep the checked menu entries, the form's choices and the status bar
 * in step, and the file, preset and starting-values commands go through them. The presentation
 * view and the guide window are made on first use and then kept. An event filter unchecks View >
 * Presentation when the view closes and saves the analysis window's place when it hides. Closing
 * stops any recording and saves the session.
 */
#include "mainwindow/mainwindow.h"

#include "mainwindow/aboutdialog.h"
#include "analysiswindow/analysiswindow.h"
#include "mainwindow/courserecorder.h"
#include "playcommands/startcommands.h"
#include "playcommands/playcommands.h"
#include "mainwindow/presets.h"
#include "mainwindow/recentsetups.h"
#include "mainwindow/shortcutsdialog.h"
#include "mainwindow/stabilitywatch.h"
#include "mainwindow/statusfields.h"
#include "mainwindow/session.h"
#include "mainwindow/videorecording.h"
#include "mainwindow/windowsetup.h"
#include "views/guidewindow.h"
#include "text/parameters.h"
#include "views/presentationview.h"
#include "form/chainform.h"
#include "model/threads.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <iostream>

namespace soliton {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), Form(new ChainForm)
{
    setObjectName(QStringLiteral("MainWindow"));
    // The title and position are taken from the form before it becomes the central widget.
    setWindowTitle(Form->windowTitle());
    move(Form->pos());

    // The form keeps the client area's size as its least size, so that the
    // bars are added to it, never taken from it.
    Form->setMinimumSize(Form->size());
    setCentralWidget(Form);

    // The menus must exist before the helpers below, each of which is given entries from them.
    Actions = BuildMenus(*this);
    // The threads are the process's: a window starts with the entry checked.
    SetModelThreads(0);
    FillPresetsMenu(*Actions.PresetsMenu, *Form);
    Status = new StatusFields(*statusBar(), *Form);
    Stability = new StabilityWatch(*Form, *Status->AddField("Stability", QString()));
    Course = new CourseRecorder(*Form);
    // PlayCommands gets the speed entries and the insert and drive-again commands to serve.
    Play = new PlayCommands(*Form, {Actions.Speeds, Actions.InsertKink, Actions.InsertAntikink, Actions.DriveAgain});
    // The lambda reads the ChooseFile member only when called, so it uses the chooser assigned
    // further down.
    Starts = new StartCommands(*Form, Actions.StartFrom, [this] {
        return ChooseFile({tr("Start from a profile"), tr("Profiles (*.csv);;All files (*)"), QString(), false});
    });
    Recording = new VideoRecording(*Form, *Status);
    // Entries of Open recent open through OpenSetupFile, so they are read and reported exactly as
    // a file picked in the dialog.
    Recent = new RecentSetups(*Actions.RecentMenu, [this](const QString& path) { OpenSetupFile(path); });
    ChooseFile = [this](const FileRequest& request) { return ChooseFileWithDialog(this, request); };
    GuidePlaces = GuideDirectories();
    ConnectCommands();
    // The session is restored only after every helper exists and the commands are connected, with
    // std::cerr given as the stream for its messages.
    RestoreSession(*this, std::cerr);

    // The outer height adds the two bars to the form's height: a form 600 px high with a 25 px
    // menu bar and a 22 px status bar gives 647 px.
    resize(Form->width(), menuBar()->sizeHint().height() + Form->height() + statusBar()->sizeHint().height());
}

void MainWindow::ConnectCommands()
{
    connect(Actions.OpenSetup, &QAction::triggered, this, &MainWindow::OpenSetup);
    connect(Actions.SaveSetup, &QAction::triggered, this, &MainWindow::SaveSetup);
    connect(Actions.OpenState, &QAction::triggered, this, &MainWindow::OpenState);
    connect(Actions.SaveState, &QAction::triggered, this, &MainWindow::SaveState);
    connect(Actions.SavePicture, &QAction::triggered, this, &MainWindow::SavePicture);
    connect(Actions.ExportCourse, &QAction::triggered, this, &MainWindow::ExportCourse);
    connect(Actions.RecordVideo, &QAction::triggered, this, &MainWindow::RecordVideo);
    // A recording that fails unchecks its entry and shows the message through the form.
    connect(Recording, &VideoRecording::Failed, this, [this](const QString& message) {
        Actions.RecordVideo->setChecked(false);
        Form->ShowError(message);
    });
    connect(Actions.Quit, &QAction::triggered, this, &QMainWindow::close);

    connect(Actions.ShowStatusBar, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
    // With the analysis window shown, the entry hides it through ToggleAnalysisWindow; otherwise
    // ShowAnalysis shows it, making it on first use.
    connect(Actions.ShowAnalysis, &QAction::triggered, this, [this] {
        const auto* shown = Form->findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (shown && shown->isVisible())
            ToggleAnalysisWindow(Form);
        else
            ShowAnalysis();
    });
    connect(Actions.Presentation, &QAction::triggered, this, &MainWindow::ShowPresentation);
    connect(Actions.FollowKink, &QAction::toggled, this, [this](bool follow) {
        if (Presentation)
            Presentation->SetFollow(follow);
    });
    // The screen submenu is rebuilt each time it opens, so it lists the screens present then; the
    // entry named by PresentationScreen is checked, and picking one stores its name for the next
    // ShowPresentation.
    connect(Actions.PresentationScreenMenu, &QMenu::aboutToShow, this, [this] {
        QMenu* menu = Actions.PresentationScreenMenu;
        menu->clear();
        auto* group = new QActionGroup(menu);
        for (QScreen* screen : QGuiApplication::screens()) {
            QAction* choice = menu->addAction(
                tr("%1 (%2 × %3)").arg(screen->name()).arg(screen->size().width()).arg(screen->size().height()));
            choice->setToolTip(tr("Show the presentation view on the screen %1").arg(screen->name()));
            choice->setStatusTip(choice->toolTip());
            choice->setCheckable(true);
            choice->setChecked(screen->name() == PresentationScreen);
            group->addAction(choice);
            connect(choice, &QAction::triggered, this, [this, name = screen->name()] { PresentationScreen = name; });
        }
    });
    connect(Actions.FitRow, &QAction::triggered, Form, &ChainForm::FitRow);
    connect(Actions.TypedScale, &QAction::triggered, Form, &ChainForm::TypedScale);

    connect(Actions.Reset, &QAction::triggered, Form, &ChainForm::Button1Click);
    connect(Actions.StartStop, &QAction::triggered, Form, &ChainForm::Button2Click);
    connect(Actions.Step, &QAction::triggered, Form, &ChainForm::Button3Click);
    connect(Actions.StepTick, &QAction::triggered, this, &MainWindow::StepTick);
    connect(Actions.StartingValues, &QAction::triggered, this, &MainWindow::StartingValues);
    // Step one tick is disabled while the animation runs, matching StepTick, which does nothing
    // then.
    connect(Form, &ChainForm::AnimationSwitched, Actions.StepTick, [this](bool running) { Actions.StepTick->setEnabled(!running); });
    connect(Actions.PrecisionExtended, &QAction::triggered, this, [this] { ChoosePrecision(Precision::Extended); });
    connect(Actions.PrecisionDouble, &QAction::triggered, this, [this] { ChoosePrecision(Precision::Double); });
    // Each lambda changes one member of the form's current scheme and keeps the other, so picking
    // an integrator leaves the drive chosen, and the reverse.
    const auto chooseIntegrator = [this](Integrator integrator) {
        Scheme scheme = Form->ChosenScheme();
        scheme.Method = integrator;
        ChooseScheme(scheme);
    };
    const auto chooseDrive = [this](Drive drive) {
        Scheme scheme = Form->ChosenScheme();
        scheme.DriveMode = drive;
        ChooseScheme(scheme);
    };
    connect(Actions.IntegratorClassic, &QAction::triggered, this, [=] { chooseIntegrator(Integrator::Classic); });
    connect(Actions.IntegratorRkn4, &QAction::triggered, this, [=] { chooseIntegrator(Integrator::Rkn4); });
    connect(Actions.IntegratorSymplectic, &QAction::triggered, this, [=] { chooseIntegrator(Integrator::Symplectic); });
    connect(Actions.DriveHeld, &QAction::triggered, this, [=] { chooseDrive(Drive::Held); });
    connect(Actions.DriveExact, &QAction::triggered, this, [=] { chooseDrive(Drive::Exact); });
    // Entry i of EndsChoices stands for EveryEnds[i], the order BuildMenus makes them in.
    for (std::size_t i = 0; i < std::size(EveryEnds); ++i)
        connect(Actions.EndsChoices[i], &QAction::triggered, this, [this, i] { ChooseEnds(EveryEnds[i]); });
    // Each threads entry sets the model's thread count, with 0 for automatic, then has the status
    // bar show the choice.
    connect(Actions.ThreadsAutomatic, &QAction::triggered, this, [this] {
        SetModelThreads(0);
        Status->ShowThreadsChoice();
    });
    connect(Actions.ThreadsOne, &QAction::triggered, this, [this] {
        SetModelThreads(1);
        Status->ShowThreadsChoice();
    });
    connect(Actions.ThreadsEveryCore, &QAction::triggered, this, [this] {
        SetModelThreads(EveryCore());
        Status->ShowThreadsChoice();
    });

    connect(Actions.Guide, &QAction::triggered, this, &MainWindow::ShowGuide);
    // The list holds the direct entries of the four top menus; the entries inside their submenus
    // are not among them.
    connect(Actions.KeyboardShortcuts, &QAction::triggered, this, [this] {
        QList<QAction*> all;
        for (const QMenu* menu : {Actions.FileMenu, Actions.ViewMenu, Actions.SimulationMenu, Actions.HelpMenu})
            all += menu->actions();
        ShowShortcuts(this, all);
    });
    connect(Actions.About, &QAction::triggered, this, [this] { ShowAbout(this); });
    connect(Actions.AboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void MainWindow::ShowGuide()
{
    // The guide window is made once; when finding the guide fails, Guide stays null, so the next
    // call tries again.
    if (!Guide) {
        try {
            Guide = new GuideWindow(FindGuide(GuidePlaces), this);
        } catch (const std::exception& error) {
            Report(error);
            return;
        }
    }
    Guide->show();
    Guide->raise();
    Guide->activateWindow();
}

void MainWindow::ShowPresentation(bool show)
{
    if (!show) {
        if (Presentation)
            Presentation->close();
        Actions.Presentation->setChecked(false);
        return;
    }
    if (!Presentation) {
        // The view is given the menus' actions so their keys work while it has the focus; without
        // delete-on-close, closing only hides it and the pointer stays valid.
        Presentation = new PresentationView(*Form, this);
        for (const QMenu* menu : {Actions.FileMenu, Actions.ViewMenu, Actions.SimulationMenu, Actions.HelpMenu})
            Presentation->addActions(menu->actions());
        Presentation->addActions(Actions.SpeedMenu->actions());
        Presentation->setAttribute(Qt::WA_DeleteOnClose, false);
        Presentation->installEventFilter(this);
    }
    Presentation->SetFollow(Actions.FollowKink->isChecked());
    // The target is the screen named by PresentationScreen; without one, the first screen other
    // than the main window's, else the main window's own.
    QScreen* target = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == PresentationScreen)
            target = screen;
    if (!target) {
        target = screen();
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != this->screen()) {
                target = screen;
                break;
            }
    }
    // The geometry is set to the target screen before going full screen, and the native window is
    // moved to that screen afterwards once it exists.
    Presentation->setGeometry(target->geometry());
    Presentation->showFullScreen();
    if (QWindow* handle = Presentation->windowHandle())
        handle->setScreen(target);
    Presentation->raise();
    Presentation->activateWindow();
    Actions.Presentation->setChecked(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a close unchecks the entry; the event still goes on to the base filter, so the view
    // closes as usual.
    if (watched == Presentation && event->type() == QEvent::Close)
        Actions.Presentation->setChecked(false);
    // The analysis window is recognised by its object name, and its place is saved each time it
    // hides.
    if (auto* analysis = qobject_cast<QWidget*>(watched);
        analysis && watched->objectName() == QStringLiteral("AnalysisWindow") && event->type() == QEvent::Hide)
        SaveAnalysisPlace(*analysis);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::StartingValues()
{
    // A default-built setup takes each field's default text, and the choices below are set through
    // the same methods the menus use.
    Setup starting;
    for (std::size_t i = 0; i < ParameterFields.size(); ++i)
        starting.Texts[i] = ParameterFields[i].DefaultText;
    ShowSetup(*Form, starting);
    ChoosePrecision(Precision::Extended);
    Form->SetSpeed(DefaultSpeedIndex);
    ChooseScheme({});
    ChooseEnds(DefaultEnds);
    Form->SetStarts({});
}

void MainWindow::StepTick()
{
    // Nothing happens while the timer runs, so a tick is never run beside the animation's own.
    if (Form->Timer1->isActive())
        return;
    if (Form->Chain().Count() == 0)
        Form->Button1Click();
    // Checked again because the Reset above may fail and leave no row, in which case no tick runs.
    if (Form->Chain().Count() > 0)
        Form->Timer1Timer();
}

void MainWindow::ChoosePrecision(Precision precision)
{
    (precision == Precision::Double ? Actions.PrecisionDouble : Actions.PrecisionExtended)->setChecked(true);
    Form->SetPrecision(precision);
    Status->ShowChoices();
}

void MainWindow::ChooseScheme(const Scheme& scheme)
{
    switch (scheme.Method) {
    case Integrator::Classic:
        Actions.IntegratorClassic->setChecked(true);
        break;
    case Integrator::Rkn4:
        Actions.IntegratorRkn4->setChecked(true);
        break;
    case Integrator::Symplectic:
        Actions.IntegratorSymplectic->setChecked(true);
        break;
    }
    (scheme.DriveMode == Drive::Exact ? Actions.DriveExact : Actions.DriveHeld)->setChecked(true);
    Form->SetScheme(scheme);
    Status->ShowChoices();
}

void MainWindow::ChooseEnds(const Ends& ends)
{
    // Ends matching no entry leave the previous entry checked, though the form still takes them.
    for (std::size_t i = 0; i < std::size(EveryEnds); ++i)
        if (EveryEnds[i] == ends)
            Actions.EndsChoices[i]->setChecked(true);
    Form->SetEnds(ends);
    Status->ShowChoices();
}

void MainWindow::Report(const std::exception& error)
{
    Form->ShowError(QString::fromUtf8(error.what()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Any recording is stopped before the session is saved and the window closes.
    RecordVideo(false);
    SaveSession(*this, std::cerr);
    QMainWindow::closeEvent(event);
}

bool MainWindow::Choose(const FileRequest& request, QString& path)
{
    // An empty path means the user cancelled.
    path = ChooseFile(request);
    return !path.isEmpty();
}

} // namespace soliton
