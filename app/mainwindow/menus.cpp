/*
 * Builds the menu bar's File, View, Simulation and Help menus, fills them with named entries
 * carrying tips and keys, and returns the pointers in MenuActions; nothing is connected here. The
 * precision, integrator, drive, ends and threads choices each form one exclusive group with its
 * first entry checked, and the speeds form another with the default one checked. The speed and
 * ends entries are made in loops over AnimationSpeeds and EveryEnds, so their order matches those
 * tables. Each entry and menu gets an object name from a fixed string, so it can be looked up by
 * name.
 */
#include "mainwindow/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <initializer_list>
#include <span>

namespace soliton {

namespace {

// Shows tip as the entry's tooltip, in its menu, and in the status bar while
// the pointer rests on it.
void Explain(QAction* action, const QString& tip)
{
    action->setToolTip(tip);
    action->setStatusTip(tip);
}

// The entry gets the given object name, its tip and its keys; the default empty key sequence means
// it has none.
QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QString& tip,
                   const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    Explain(action, tip);
    return action;
}

// Tooltips are turned on so the tips given to entries show inside the menu as well as in the
// status bar.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& title)
{
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setToolTipsVisible(true);
    return menu;
}

// The tip goes on the submenu's own entry in its parent menu, which is where the pointer rests on
// it.
QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& title, const QString& tip)
{
    QMenu* submenu = menu->addMenu(title);
    submenu->setObjectName(QString::fromLatin1(name));
    submenu->setToolTipsVisible(true);
    Explain(submenu->menuAction(), tip);
    return submenu;
}

// Makes choices one exclusive group of checkable entries, the first checked.
void MakeChoices(QMenu* menu, std::span<QAction* const> choices)
{
    // The group is parented to the menu, which owns it, and is exclusive, so checking one entry
    // unchecks the rest.
    auto* group = new QActionGroup(menu);
    for (QAction* action : choices) {
        action->setCheckable(true);
        group->addAction(action);
    }
    // choices must not be empty, since the first entry is checked without a check.
    choices.front()->setChecked(true);
}

// Lets a brace list of entries be passed where the span overload is wanted.
void MakeChoices(QMenu* menu, std::initializer_list<QAction*> choices)
{
    MakeChoices(menu, std::span<QAction* const>(choices.begin(), choices.size()));
}

// The platform's keys for a standard command, or fallback where the platform
// has none (Quit has none under some keyboard schemes).
QKeySequence StandardOr(QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    // A key sequence built from a standard key is empty where the platform binds nothing to it,
    // and then the fallback is used.
    const QKeySequence standard(key);
    return standard.isEmpty() ? fallback : standard;
}

} // namespace

MenuActions BuildMenus(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    // Value-initialised, so every pointer not filled below stays null.
    MenuActions actions{};

    actions.FileMenu = AddMenu(bar, "FileMenu", QObject::tr("&File"));
    actions.OpenSetup = AddAction(actions.FileMenu, "OpenSetup", QObject::tr("&Open setup…"),
                                  QObject::tr("Fill the fields and the choices from a setup file; the row changes at "
                                              "the next Reset"),
                                  QKeySequence::Open);
    // The submenu is made empty here; the window's recent-setups list fills it.
    actions.RecentMenu = AddSubmenu(actions.FileMenu, "RecentMenu", QObject::tr("Open &recent"),
                                    QObject::tr("The setups opened or saved last, and the last session's"));
    actions.SaveSetup = AddAction(actions.FileMenu, "SaveSetup", QObject::tr("&Save setup…"),
                                  QObject::tr("Save the fields' texts and the choices as a setup file, which "
                                              "soliton-run --setup reads too"),
                                  QKeySequence::Save);
    actions.FileMenu->addSeparator();
    actions.OpenState = AddAction(actions.FileMenu, "OpenState", QObject::tr("Open st&ate…"),
                                  QObject::tr("Open a saved state of a row: its parameters, its choices and every "
                                              "pendulum as they stood"));
    actions.SaveState = AddAction(actions.FileMenu, "SaveState", QObject::tr("Save s&tate…"),
                                  QObject::tr("Save the row's whole state as a NumPy file, to open here, continue "
                                              "with soliton-run --start-from or read with numpy.load"));
    actions.FileMenu->addSeparator();
    actions.SavePicture = AddAction(actions.FileMenu, "SavePicture", QObject::tr("Save &picture…"),
                                    QObject::tr("Save the picture of the row as it stands as a PNG file"));
    actions.ExportCourse =
        AddAction(actions.FileMenu, "ExportCourse", QObject::tr("&Export course as CSV…"),
                  QObject::tr("Save the time, the front and the energies after every tick since the Reset as CSV, "
                              "in the columns of soliton-run"));
    actions.RecordVideo = AddAction(
        actions.FileMenu, "RecordVideo", QObject::tr("Record &video…"),
        QObject::tr("Record the picture after every tick as a video (WebM, MP4) or an animation (GIF, WebP); again to stop"));
    // Checkable because MainWindow keeps it checked while a recording runs.
    actions.RecordVideo->setCheckable(true);
    actions.RecordReadouts = AddAction(actions.FileMenu, "RecordReadouts", QObject::tr("Rea&douts in recordings"),
                                       QObject::tr("Draw the time and the energies into a corner of the recorded frames"));
    // Read when a recording starts, so changing it applies from the next recording.
    actions.RecordReadouts->setCheckable(true);
    actions.FileMenu->addSeparator();
    actions.Quit = AddAction(actions.FileMenu, "Quit", QObject::tr("&Quit"),
                             QObject::tr("Close the program, finishing a recording under way"),
                             StandardOr(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // QuitRole lets Qt move the entry into the application menu where the platform has one.
    actions.Quit->setMenuRole(QAction::QuitRole);

    actions.ViewMenu = AddMenu(bar, "ViewMenu", QObject::tr("&View"));
    actions.ShowStatusBar = AddAction(actions.ViewMenu, "ShowStatusBar", QObject::tr("&Status bar"),
                                      QObject::tr("Show or hide the status bar below the window"));
    actions.ShowStatusBar->setCheckable(true);
    // Starts checked, as the status bar is shown at first.
    actions.ShowStatusBar->setChecked(true);
    actions.ShowAnalysis = AddAction(actions.ViewMenu, "ShowAnalysis", QObject::tr("&Analysis"),
                                     QObject::tr("The analysis window: the space-time map, the energy charts, the "
                                                 "chain's figures and the kink tracker"),
                                     QKeySequence(Qt::Key_F7));
    actions.Presentation = AddAction(actions.ViewMenu, "Presentation", QObject::tr("&Presentation"),
                                     QObject::tr("The row and its readouts filling a screen, for a projector; Escape leaves"),
                                     QKeySequence(Qt::Key_F11));
    // Checkable because ShowPresentation keeps it checked while the view shows.
    actions.Presentation->setCheckable(true);
    actions.FollowKink = AddAction(actions.ViewMenu, "FollowKink", QObject::tr("Presentation &follows the kink"),
                                   QObject::tr("Keep the leading kink in the middle of the presentation view"));
    actions.FollowKink->setCheckable(true);
    // Left empty here; the window rebuilds it each time it opens.
    actions.PresentationScreenMenu =
        AddSubmenu(actions.ViewMenu, "PresentationScreenMenu", QObject::tr("Presentation scr&een"),
                   QObject::tr("The screen the presentation view fills, such as a projector beside this one"));
    actions.ViewMenu->addSeparator();
    actions.FitRow = AddAction(actions.ViewMenu, "FitRow", QObject::tr("&Fit row"),
                               QObject::tr("Draw the whole row across the picture, whatever the scale typed"));
    actions.TypedScale = AddAction(actions.ViewMenu, "TypedScale", QObject::tr("&Typed scale"),
                                   QObject::tr("Draw at the scale typed in the field 1 m = … px again"));

    // Function keys and Ctrl+R: none of them edits the text of a field, so
    // they work while a field has the keyboard focus.
    actions.SimulationMenu = AddMenu(bar, "SimulationMenu", QObject::tr("&Simulation"));
    actions.Reset = AddAction(actions.SimulationMenu, "Reset", QObject::tr("&Reset"),
                              QObject::tr("Build the row anew from the fields and draw it, as the Reset button does"),
                              QKeySequence(Qt::CTRL | Qt::Key_R));
    actions.StartStop = AddAction(actions.SimulationMenu, "StartStop", QObject::tr("&Start/Stop"),
                                  QObject::tr("Run the animation, or stop it, as the Start/Stop button does"),
                                  QKeySequence(Qt::Key_F5));
    actions.Step = AddAction(actions.SimulationMenu, "Step", QObject::tr("S&tep"),
                             QObject::tr("Advance the row by one time step, as the Step button does"),
                             QKeySequence(Qt::Key_F6));
    actions.StepTick = AddAction(actions.SimulationMenu, "StepTick", QObject::tr("Step one tic&k"),
                                 QObject::tr("Advance one tick of the animation at the speed chosen, as the timer would"),
                                 QKeySequence(Qt::SHIFT | Qt::Key_F6));
    actions.SimulationMenu->addSeparator();
    // No keys: every free Ctrl+letter edits the text of a field.
    actions.InsertKink = AddAction(actions.SimulationMenu, "InsertKink", QObject::tr("Insert &kink…"),
                                   QObject::tr("Add a moving kink to the row where you choose"));
    actions.InsertAntikink = AddAction(actions.SimulationMenu, "InsertAntikink", QObject::tr("Insert &antikink…"),
                                       QObject::tr("Add a moving antikink to the row where you choose"));
    actions.DriveAgain = AddAction(actions.SimulationMenu, "DriveAgain", QObject::tr("&Drive again"),
                                   QObject::tr("Turn the first pendulum once round again, sending a new kink"));
    // The Start from entries come from AddStartMenu, and what it returns is kept for
    // StartCommands.
    actions.StartFrom = AddStartMenu(*actions.SimulationMenu);
    actions.SimulationMenu->addSeparator();
    actions.SpeedMenu = AddSubmenu(actions.SimulationMenu, "SpeedMenu", QObject::tr("Spee&d"),
                                   QObject::tr("How much simulated time a tick of the animation shows"));
    // The speed group is parented to the speed menu and, exclusive by default, keeps one speed
    // checked.
    auto* speeds = new QActionGroup(actions.SpeedMenu);
    for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i) {
        const QString name = QString::fromUtf8(AnimationSpeeds[i].Name.data(),
                                               static_cast<qsizetype>(AnimationSpeeds[i].Name.size()));
        // The mnemonic on the first significant digit: 0.&1, 0.&3, &1, &3, &10.
        QString text = name;
        // The ampersand goes before the first digit from 1 to 9: "0.3" has it at index 2, which
        // gives "0.&3".
        text.insert(static_cast<qsizetype>(text.indexOf(QRegularExpression(QStringLiteral("[1-9]")))), u'&');
        QAction* action = actions.SpeedMenu->addAction(text);
        // The speed entries are named Speed0, Speed1 and so on, in the order of AnimationSpeeds.
        action->setObjectName(QStringLiteral("Speed%1").arg(i));
        Explain(action, QObject::tr("Animate at %1 simulated time").arg(name));
        action->setCheckable(true);
        speeds->addAction(action);
        actions.Speeds[i] = action;
    }
    // DefaultSpeedIndex must lie within AnimationSpeeds, since it indexes the entries made above.
    actions.Speeds[DefaultSpeedIndex]->setChecked(true);
    actions.StartingValues = AddAction(
        actions.SimulationMenu, "StartingValues", QObject::tr("Starting &values"),
        QObject::tr("Put back the starting texts, the extended precision, the speed 0.3 ×, the classic integrator, "
                    "the held drive and the driven-free ends; the row changes at the next Reset"));
    // Made empty here; FillPresetsMenu fills it in the window's constructor.
    actions.PresetsMenu = AddSubmenu(actions.SimulationMenu, "PresetsMenu", QObject::tr("&Presets"),
                                     QObject::tr("Ready-made setups to try, each put in the fields and Reset"));
    actions.PrecisionMenu = AddSubmenu(actions.SimulationMenu, "PrecisionMenu", QObject::tr("Pre&cision"),
                                       QObject::tr("The arithmetic the next Reset builds the row in"));
    actions.PrecisionExtended =
        AddAction(actions.PrecisionMenu, "PrecisionExtended", QObject::tr("&Extended (80-bit)"),
                  QObject::tr("Compute in 80-bit extended precision, the reference: takes effect at the next Reset"));
    actions.PrecisionDouble =
        AddAction(actions.PrecisionMenu, "PrecisionDouble", QObject::tr("&Double (fast)"),
                  QObject::tr("Compute in double precision, fast for long rows: takes effect at the next Reset"));
    // The first entries of each group (extended precision, classic integrator, held drive,
    // automatic threads) are the ones checked at start.
    MakeChoices(actions.PrecisionMenu, {actions.PrecisionExtended, actions.PrecisionDouble});
    actions.IntegratorMenu = AddSubmenu(actions.SimulationMenu, "IntegratorMenu", QObject::tr("&Integrator"),
                                        QObject::tr("The scheme by which a step advances the row, from the next Reset"));
    actions.IntegratorClassic = AddAction(
        actions.IntegratorMenu, "IntegratorClassic", QObject::tr("&Classic (reference)"),
        QObject::tr("Step with the reference scheme, third order, whose results are pinned: takes effect at the next Reset"));
    actions.IntegratorRkn4 = AddAction(
        actions.IntegratorMenu, "IntegratorRkn4", QObject::tr("&RKN4 (fourth order)"),
        QObject::tr("Step with the textbook fourth-order Runge-Kutta-Nystrom scheme: takes effect at the next Reset"));
    actions.IntegratorSymplectic =
        AddAction(actions.IntegratorMenu, "IntegratorSymplectic", QObject::tr("&Symplectic (fourth order, no friction)"),
                  QObject::tr("Step with a fourth-order symplectic scheme that keeps the energy of a frictionless row "
                              "over long runs; needs the exact drive: takes effect at the next Reset"));
    MakeChoices(actions.IntegratorMenu, {actions.IntegratorClassic, actions.IntegratorRkn4, actions.IntegratorSymplectic});
    actions.DriveMenu = AddSubmenu(actions.SimulationMenu, "DriveMenu", QObject::tr("Dri&ve"),
                                   QObject::tr("How the first pendulum is turned while it is driven, from the next Reset"));
    actions.DriveHeld = AddAction(
        actions.DriveMenu, "DriveHeld", QObject::tr("&Held (reference)"),
        QObject::tr("The first pendulum keeps its angular velocity while its angle takes the step's force term, as "
                    "the reference does: takes effect at the next Reset"));
    actions.DriveExact = AddAction(actions.DriveMenu, "DriveExact", QObject::tr("&Exact"),
                                   QObject::tr("The first pendulum turns at exactly the angular velocity typed while it "
                                               "is driven: takes effect at the next Reset"));
    MakeChoices(actions.DriveMenu, {actions.DriveHeld, actions.DriveExact});
    actions.EndsMenu = AddSubmenu(actions.SimulationMenu, "EndsMenu", QObject::tr("&Ends"),
                                   QObject::tr("What holds the two end pendulums, from the next Reset"));
    // One entry per ends in the order of EveryEnds; QT_TR_NOOP only marks the strings for
    // translation, and they are translated in the tr calls of the loop.
    const struct {
        const char* Text;
        const char* Tip;
    } endsEntries[] = {
        {QT_TR_NOOP("&Driven-free (reference)"), QT_TR_NOOP("The first pendulum driven, the last one free")},
        {QT_TR_NOOP("Dri&ven-fixed"), QT_TR_NOOP("The first pendulum driven, the last one held at rest")},
        {QT_TR_NOOP("&Free-free"), QT_TR_NOOP("Both end pendulums free: nothing is driven")},
        {QT_TR_NOOP("Fr&ee-fixed"), QT_TR_NOOP("The first pendulum free, the last one held at rest")},
        {QT_TR_NOOP("F&ixed-free"), QT_TR_NOOP("The first pendulum held at rest, the last one free")},
        {QT_TR_NOOP("Fi&xed-fixed"), QT_TR_NOOP("Both end pendulums held at rest at their starting angles")},
        {QT_TR_NOOP("&Ring"), QT_TR_NOOP("A band joins the last pendulum to the first: kinks run round for ever")},
    };
    // Adding an ends to EveryEnds without its entry here, or the reverse, stops the build.
    static_assert(std::size(endsEntries) == std::size(EveryEnds));
    for (std::size_t i = 0; i < std::size(EveryEnds); ++i) {
        const QString name = QString::fromStdString(EndsName(EveryEnds[i]));
        // The object name is "Ends-" followed by the ends' name; the temporary string lives until
        // AddAction returns, and AddAction copies it into a QString.
        QAction* action = AddAction(actions.EndsMenu, ("Ends-" + EndsName(EveryEnds[i])).c_str(),
                                    QObject::tr(endsEntries[i].Text),
                                    QObject::tr(endsEntries[i].Tip) + QObject::tr(": takes effect at the next Reset"));
        // The ends' name is kept as the entry's data, so it can be found from the entry itself.
        action->setData(name);
        actions.EndsChoices[i] = action;
    }
    // The array of ends entries is passed as a span, and its first entry, the driven-free ends, is
    // checked at start.
    MakeChoices(actions.EndsMenu, actions.EndsChoices);
    actions.ThreadsMenu = AddSubmenu(actions.SimulationMenu, "ThreadsMenu", QObject::tr("&Threads"),
                                     QObject::tr("How many cores a step is split over; the results are the same"));
    actions.ThreadsAutomatic =
        AddAction(actions.ThreadsMenu, "ThreadsAutomatic", QObject::tr("&Automatic"),
                  QObject::tr("Split each step over every core only where that is measured to be faster than one thread"));
    actions.ThreadsOne = AddAction(actions.ThreadsMenu, "ThreadsOne", QObject::tr("&One"),
                                   QObject::tr("Run each step on one thread, leaving the other cores free"));
    actions.ThreadsEveryCore =
        AddAction(actions.ThreadsMenu, "ThreadsEveryCore", QObject::tr("&Every core"),
                  QObject::tr("Split each step of a long row over every core, even where that is slower"));
    MakeChoices(actions.ThreadsMenu, {actions.ThreadsAutomatic, actions.ThreadsOne, actions.ThreadsEveryCore});

    actions.HelpMenu = AddMenu(bar, "HelpMenu", QObject::tr("&Help"));
    actions.Guide = AddAction(actions.HelpMenu, "Guide", QObject::tr("&Guide"),
                              QObject::tr("Six experiments for a class, each with what to set, what to look at and "
                                          "the physics behind it"));
    actions.KeyboardShortcuts = AddAction(actions.HelpMenu, "KeyboardShortcuts", QObject::tr("&Keyboard shortcuts"),
                                          QObject::tr("The keys of the menus' commands and what the mouse does"),
                                          QKeySequence::HelpContents);
    actions.HelpMenu->addSeparator();
    actions.About = AddAction(actions.HelpMenu, "About", QObject::tr("&About Soliton"),
                              QObject::tr("The program's version, what it shows and its licence"));
    // AboutRole and AboutQtRole let Qt place these entries in the application menu where the
    // platform has one.
    actions.About->setMenuRole(QAction::AboutRole);
    actions.AboutQt = AddAction(actions.HelpMenu, "AboutQt", QObject::tr("About &Qt"),
                                QObject::tr("The version of Qt the program runs on"));
    actions.AboutQt->setMenuRole(QAction::AboutQtRole);
    return actions;
}

} // namespace soliton
