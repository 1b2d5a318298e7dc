/*
 * Builds the main window's menu bar (File, View, Simulation and Help) and returns each menu and
 * action it makes in a MenuActions, so the caller can connect and read them. Small helpers create
 * every item and give it the objectName passed in, so tests and code can find items by name. Sets
 * of exclusive choices (speed, precision, integrator, drive and threads) are checkable actions
 * joined in a QActionGroup owned by their submenu, with one checked as the starting choice. No
 * signal is connected here; the caller connects the returned actions.
 */
#include "desktop/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

// Appends an action showing text to the end of menu, which owns it, and sets its keys; the default
// empty sequence leaves the action with no shortcut.
QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

// Appends a top-level menu to bar, so the menus appear in the order of the calls below.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& title)
{
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Puts the submenu after the items already in menu, so its place follows the order of the calls.
QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& title)
{
    QMenu* submenu = menu->addMenu(title);
    submenu->setObjectName(QString::fromLatin1(name));
    return submenu;
}

// The platform's keys for a standard command, or fallback where the platform
// has none (Quit has none under some keyboard schemes).
QKeySequence StandardOr(QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    // A QKeySequence built from a StandardKey holds the platform's binding and is empty where
    // there is none; in that case, for Quit, this gives Ctrl+Q.
    const QKeySequence standard(key);
    return standard.isEmpty() ? fallback : standard;
}

} // namespace

MenuActions BuildMenus(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    // Value-initialised, so any member not assigned below stays null.
    MenuActions actions{};

    actions.FileMenu = AddMenu(bar, "FileMenu", QObject::tr("&File"));
    actions.OpenSetup =
        AddAction(actions.FileMenu, "OpenSetup", QObject::tr("&Open setup…"), QKeySequence::Open);
    // The submenu starts with no entries.
    actions.RecentMenu = AddSubmenu(actions.FileMenu, "RecentMenu", QObject::tr("Open &recent"));
    actions.SaveSetup =
        AddAction(actions.FileMenu, "SaveSetup", QObject::tr("&Save setup…"), QKeySequence::Save);
    actions.FileMenu->addSeparator();
    actions.OpenState = AddAction(actions.FileMenu, "OpenState", QObject::tr("Open st&ate…"));
    actions.SaveState = AddAction(actions.FileMenu, "SaveState", QObject::tr("Save s&tate…"));
    actions.FileMenu->addSeparator();
    actions.SavePicture = AddAction(actions.FileMenu, "SavePicture", QObject::tr("Save &picture…"));
    actions.ExportCourse = AddAction(actions.FileMenu, "ExportCourse", QObject::tr("&Export course as CSV…"));
    actions.RecordVideo = AddAction(actions.FileMenu, "RecordVideo", QObject::tr("Record &video…"));
    // Checkable, so the check mark shows that recording is on and choosing the item again clears
    // it.
    actions.RecordVideo->setCheckable(true);
    actions.RecordVideo->setStatusTip(
        QObject::tr("Record the picture after every tick as a video (WebM, MP4) or an animation (GIF, WebP); again to stop"));
    actions.RecordReadouts = AddAction(actions.FileMenu, "RecordReadouts", QObject::tr("Rea&douts in recordings"));
    // A toggle of its own, not grouped with Record video, so it can be set before or during a
    // recording.
    actions.RecordReadouts->setCheckable(true);
    actions.RecordReadouts->setStatusTip(QObject::tr("Draw the time and the energies into a corner of the recorded frames"));
    actions.FileMenu->addSeparator();
    actions.Quit = AddAction(actions.FileMenu, "Quit", QObject::tr("&Quit"),
                             StandardOr(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // QuitRole lets Qt move the item to the application menu on macOS, where the platform expects
    // Quit.
    actions.Quit->setMenuRole(QAction::QuitRole);

    actions.ViewMenu = AddMenu(bar, "ViewMenu", QObject::tr("&View"));
    actions.ShowStatusBar = AddAction(actions.ViewMenu, "ShowStatusBar", QObject::tr("&Status bar"));
    actions.ShowStatusBar->setCheckable(true);
    // Starts checked because the status bar starts out visible.
    actions.ShowStatusBar->setChecked(true);
    actions.ShowAnalysis = AddAction(actions.ViewMenu, "ShowAnalysis", QObject::tr("&Analysis"),
                                     QKeySequence(Qt::Key_F7));
    actions.Presentation = AddAction(actions.ViewMenu, "Presentation", QObject::tr("&Presentation"),
                                     QKeySequence(Qt::Key_F11));
    // Checkable so the item shows whether the presentation view is on; F11 toggles it.
    actions.Presentation->setCheckable(true);
    actions.Presentation->setStatusTip(QObject::tr("The row and its readouts filling a screen, for a projector; Escape leaves"));
    actions.FollowKink = AddAction(actions.ViewMenu, "FollowKink", QObject::tr("Presentation &follows the kink"));
    // Not in a group with Presentation, so it keeps its state while the presentation is off.
    actions.FollowKink->setCheckable(true);
    actions.FollowKink->setStatusTip(QObject::tr("Keep the leading kink in the middle of the presentation view"));
    // Starts with no entries.
    actions.PresentationScreenMenu =
        AddSubmenu(actions.ViewMenu, "PresentationScreenMenu", QObject::tr("Presentation scr&een"));
    actions.ViewMenu->addSeparator();
    actions.FitRow = AddAction(actions.ViewMenu, "FitRow", QObject::tr("&Fit row"));
    actions.TypedScale = AddAction(actions.ViewMenu, "TypedScale", QObject::tr("&Typed scale"));

    // Function keys and Ctrl+R: none of them edits the text of a field, so
    // they work while a field has the keyboard focus.
    actions.SimulationMenu = AddMenu(bar, "SimulationMenu", QObject::tr("&Simulation"));
    actions.Reset = AddAction(actions.SimulationMenu, "Reset", QObject::tr("&Reset"), QKeySequence(Qt::CTRL | Qt::Key_R));
    actions.StartStop =
        AddAction(actions.SimulationMenu, "StartStop", QObject::tr("&Start/Stop"), QKeySequence(Qt::Key_F5));
    actions.Step = AddAction(actions.SimulationMenu, "Step", QObject::tr("S&tep"), QKeySequence(Qt::Key_F6));
    actions.StepTick = AddAction(actions.SimulationMenu, "StepTick", QObject::tr("Step one tic&k"),
                                 QKeySequence(Qt::SHIFT | Qt::Key_F6));
    actions.StepTick->setStatusTip(QObject::tr("Advance one tick of the animation at the speed chosen, as the timer would"));
    actions.SimulationMenu->addSeparator();
    // No keys: every free Ctrl+letter edits the text of a field.
    actions.InsertKink = AddAction(actions.SimulationMenu, "InsertKink", QObject::tr("Insert &kink…"));
    actions.InsertKink->setStatusTip(QObject::tr("Add a moving kink to the row where you choose"));
    actions.InsertAntikink = AddAction(actions.SimulationMenu, "InsertAntikink", QObject::tr("Insert &antikink…"));
    actions.InsertAntikink->setStatusTip(QObject::tr("Add a moving antikink to the row where you choose"));
    actions.DriveAgain = AddAction(actions.SimulationMenu, "DriveAgain", QObject::tr("&Drive again"));
    // Shows why Drive again is disabled when it is.
    actions.SimulationMenu->setToolTipsVisible(true);
    actions.SimulationMenu->addSeparator();
    actions.SpeedMenu = AddSubmenu(actions.SimulationMenu, "SpeedMenu", QObject::tr("Spee&d"));
    // Owned by SpeedMenu; a QActionGroup is exclusive by default, so checking one speed clears the
    // others.
    auto* speeds = new QActionGroup(actions.SpeedMenu);
    // One action for each entry of AnimationSpeeds, stored at the same index in Speeds, so that
    // index identifies the speed chosen.
    for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i) {
        const QString name = QString::fromUtf8(AnimationSpeeds[i].Name.data(),
                                               static_cast<qsizetype>(AnimationSpeeds[i].Name.size()));
        // The mnemonic on the first significant digit: 0.&1, 0.&3, &1, &3, &10.
        QString text = name;
        // Puts '&' before the first digit from 1 to 9: for "0.3" the match is at index 2, giving
        // "0.&3"; for "10" it is at index 0, giving "&10".
        text.insert(static_cast<qsizetype>(text.indexOf(QRegularExpression(QStringLiteral("[1-9]")))), u'&');
        QAction* action = actions.SpeedMenu->addAction(text);
        // Named by index, as Speed0, Speed1 and so on.
        action->setObjectName(QStringLiteral("Speed%1").arg(i));
        // The status tip uses the name without the inserted '&'.
        action->setStatusTip(QObject::tr("Animate at %1 simulated time").arg(name));
        action->setCheckable(true);
        speeds->addAction(action);
        actions.Speeds[i] = action;
    }
    // DefaultSpeedIndex must be an index into AnimationSpeeds; the group keeps this action the
    // only one checked.
    actions.Speeds[DefaultSpeedIndex]->setChecked(true);
    actions.StartingValues = AddAction(actions.SimulationMenu, "StartingValues", QObject::tr("Starting &values"));
    actions.StartingValues->setStatusTip(
        QObject::tr("Put back the starting texts, the extended precision, the speed 0.3 ×, the classic integrator and "
                    "the held drive; the row changes at the next Reset"));
    // Starts with no entries.
    actions.PresetsMenu = AddSubmenu(actions.SimulationMenu, "PresetsMenu", QObject::tr("&Presets"));
    actions.PrecisionMenu = AddSubmenu(actions.SimulationMenu, "PrecisionMenu", QObject::tr("Pre&cision"));
    auto* precisions = new QActionGroup(actions.PrecisionMenu);
    actions.PrecisionExtended =
        AddAction(actions.PrecisionMenu, "PrecisionExtended", QObject::tr("&Extended (80-bit)"));
    actions.PrecisionExtended->setStatusTip(
        QObject::tr("Compute in 80-bit extended precision, the reference: takes effect at the next Reset"));
    actions.PrecisionDouble = AddAction(actions.PrecisionMenu, "PrecisionDouble", QObject::tr("&Double (fast)"));
    actions.PrecisionDouble->setStatusTip(
        QObject::tr("Compute in double precision, fast for long rows: takes effect at the next Reset"));
    // The actions become checkable and join the group, which makes them exclusive; the order in
    // which actions join does not change which one is checked.
    for (QAction* action : {actions.PrecisionExtended, actions.PrecisionDouble}) {
        action->setCheckable(true);
        precisions->addAction(action);
    }
    // Extended is the starting choice, matching the starting values listed in the status tip of
    // Starting values.
    actions.PrecisionExtended->setChecked(true);
    actions.IntegratorMenu = AddSubmenu(actions.SimulationMenu, "IntegratorMenu", QObject::tr("&Integrator"));
    actions.IntegratorClassic =
        AddAction(actions.IntegratorMenu, "IntegratorClassic", QObject::tr("&Classic (reference)"));
    actions.IntegratorClassic->setStatusTip(
        QObject::tr("Step with the reference scheme, third order, whose results are pinned: takes effect at the next Reset"));
    actions.IntegratorRkn4 = AddAction(actions.IntegratorMenu, "IntegratorRkn4", QObject::tr("&RKN4 (fourth order)"));
    actions.IntegratorRkn4->setStatusTip(
        QObject::tr("Step with the textbook fourth-order Runge-Kutta-Nystrom scheme: takes effect at the next Reset"));
    actions.IntegratorSymplectic = AddAction(actions.IntegratorMenu, "IntegratorSymplectic",
                                             QObject::tr("&Symplectic (fourth order, no friction)"));
    actions.IntegratorSymplectic->setStatusTip(
        QObject::tr("Step with a fourth-order symplectic scheme that keeps the energy of a frictionless row over long "
                    "runs; needs the exact drive: takes effect at the next Reset"));
    // The group is made after its actions; they join it in the loop below, so order does not
    // matter.
    auto* integrators = new QActionGroup(actions.IntegratorMenu);
    for (QAction* action : {actions.IntegratorClassic, actions.IntegratorRkn4, actions.IntegratorSymplectic}) {
        action->setCheckable(true);
        integrators->addAction(action);
    }
    // Classic is the starting integrator, as in the Starting values tip.
    actions.IntegratorClassic->setChecked(true);
    actions.DriveMenu = AddSubmenu(actions.SimulationMenu, "DriveMenu", QObject::tr("Dri&ve"));
    actions.DriveHeld = AddAction(actions.DriveMenu, "DriveHeld", QObject::tr("&Held (reference)"));
    actions.DriveHeld->setStatusTip(
        QObject::tr("The first pendulum keeps its angular velocity while its angle takes the step's force term, as "
                    "the reference does: takes effect at the next Reset"));
    actions.DriveExact = AddAction(actions.DriveMenu, "DriveExact", QObject::tr("&Exact"));
    actions.DriveExact->setStatusTip(
        QObject::tr("The first pendulum turns at exactly the angular velocity typed while it is driven: takes effect "
                    "at the next Reset"));
    auto* drives = new QActionGroup(actions.DriveMenu);
    for (QAction* action : {actions.DriveHeld, actions.DriveExact}) {
        action->setCheckable(true);
        drives->addAction(action);
    }
    // Held is the starting drive, as in the Starting values tip.
    actions.DriveHeld->setChecked(true);
    actions.ThreadsMenu = AddSubmenu(actions.SimulationMenu, "ThreadsMenu", QObject::tr("&Threads"));
    auto* threads = new QActionGroup(actions.ThreadsMenu);
    actions.ThreadsAutomatic = AddAction(actions.ThreadsMenu, "ThreadsAutomatic", QObject::tr("&Automatic"));
    actions.ThreadsAutomatic->setStatusTip(
        QObject::tr("Split each step over every core only where that is measured to be faster than one thread"));
    actions.ThreadsOne = AddAction(actions.ThreadsMenu, "ThreadsOne", QObject::tr("&One"));
    actions.ThreadsOne->setStatusTip(QObject::tr("Run each step on one thread, leaving the other cores free"));
    actions.ThreadsEveryCore = AddAction(actions.ThreadsMenu, "ThreadsEveryCore", QObject::tr("&Every core"));
    actions.ThreadsEveryCore->setStatusTip(
        QObject::tr("Split each step of a long row over every core, even where that is slower"));
    for (QAction* action : {actions.ThreadsAutomatic, actions.ThreadsOne, actions.ThreadsEveryCore}) {
        action->setCheckable(true);
        threads->addAction(action);
    }
    // Automatic is the starting thread setting.
    actions.ThreadsAutomatic->setChecked(true);

    actions.HelpMenu = AddMenu(bar, "HelpMenu", QObject::tr("&Help"));
    actions.KeyboardShortcuts = AddAction(actions.HelpMenu, "KeyboardShortcuts", QObject::tr("&Keyboard shortcuts"),
                                          QKeySequence::HelpContents);
    actions.HelpMenu->addSeparator();
    actions.About = AddAction(actions.HelpMenu, "About", QObject::tr("&About Soliton"));
    // AboutRole and AboutQtRole let Qt put these items in the application menu on macOS.
    actions.About->setMenuRole(QAction::AboutRole);
    actions.AboutQt = AddAction(actions.HelpMenu, "AboutQt", QObject::tr("About &Qt"));
    actions.AboutQt->setMenuRole(QAction::AboutQtRole);
    // The pointers stay valid as long as their menus, which the window's menu bar owns.
    return actions;
}
