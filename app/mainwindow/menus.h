#pragma once

#include "playcommands/startcommands.h"
#include "model/ends.h"

#include "play/speed.h"

#include <array>

class QAction;
class QMainWindow;
class QMenu;

namespace soliton {


// The commands of the main window's menu bar. Each action carries an
// objectName (its member name) by which tests and later additions find it;
// its shortcut, where it has one, shows in its menu. Every entry, submenus
// included, explains itself in a tooltip that its menu shows, and in the
// status bar while the pointer rests on it.
struct MenuActions {
    QAction* OpenSetup;
    QAction* SaveSetup;
    QAction* OpenState; // the row's whole state from a state file
    QAction* SaveState; // and into one
    QAction* SavePicture;
    QAction* ExportCourse;
    // File > Record video…: checkable, checked while a recording runs.
    QAction* RecordVideo;
    // checkable: recordings show the time and the energies in a corner
    QAction* RecordReadouts;
    QAction* Quit;
    QAction* ShowStatusBar; // checkable: the status bar shows while checked
    QAction* ShowAnalysis;  // opens the analysis window beside the main one
    QAction* Presentation;  // checkable: the presentation view, full screen, while checked
    QAction* FollowKink;    // checkable: the presentation view follows the leading kink
    QAction* FitRow;        // the whole row in the picture
    QAction* TypedScale;    // back to the scale typed in its field
    QAction* Reset;
    QAction* StartStop;
    QAction* Step;
    QAction* StepTick; // one tick at the speed chosen; disabled while the animation runs
    // Simulation > Precision: checkable and exclusive, Extended checked at
    // first; the choice applies to the rows the next Resets build.
    QAction* PrecisionExtended;
    QAction* PrecisionDouble;
    // Simulation > Integrator and Simulation > Drive: checkable and
    // exclusive, Classic and Held checked at first; the choices apply to the
    // rows the next Resets build.
    QAction* IntegratorClassic;
    QAction* IntegratorRkn4;
    QAction* IntegratorSymplectic;
    QAction* DriveHeld;
    QAction* DriveExact;
    // Simulation > Ends: one checkable entry for each of EveryEnds, in its
    // order, the one chosen checked.
    std::array<QAction*, std::size(EveryEnds)> EndsChoices;
    // Simulation > Threads: checkable and exclusive, Automatic checked at
    // first; the choice is the machine's, not the experiment's, so it takes
    // effect at once and no setup records it.
    QAction* ThreadsAutomatic; // every core where that is faster, else one
    QAction* ThreadsOne;
    QAction* ThreadsEveryCore;
    // Simulation > Speed: checkable and exclusive, one per speed of
    // AnimationSpeeds in its order, named Speed0 to Speed4; 0.3 x checked at
    // first.
    std::array<QAction*, AnimationSpeeds.size()> Speeds;
    QAction* InsertKink;     // Simulation > Insert kink…
    QAction* InsertAntikink; // Simulation > Insert antikink…
    QAction* DriveAgain;     // Simulation > Drive again, disabled in max-angle mode
    StartActions StartFrom;  // Simulation > Start from
    QAction* StartingValues; // Simulation > Starting values: the starting texts and the default choices
    QAction* Guide; // Help > Guide: the guide of experiments, in a window of its own
    QAction* KeyboardShortcuts;
    QAction* About;
    QAction* AboutQt;

    QMenu* FileMenu;
    QMenu* RecentMenu;  // File > Open recent, filled from the setups last used
    QMenu* ViewMenu;    // later views add their commands here
    QMenu* PresentationScreenMenu; // View > Presentation screen, filled with the screens as it opens
    QMenu* SimulationMenu;
    QMenu* PresetsMenu; // Simulation > Presets, filled with the named setups
    QMenu* PrecisionMenu;
    QMenu* IntegratorMenu;
    QMenu* DriveMenu;
    QMenu* EndsMenu;
    QMenu* ThreadsMenu;
    QMenu* SpeedMenu;
    QMenu* HelpMenu;
};

// Builds the File, View, Simulation and Help menus in the window's menu bar,
// their actions owned by the window and not yet connected to anything.
MenuActions BuildMenus(QMainWindow& window);

} // namespace soliton
