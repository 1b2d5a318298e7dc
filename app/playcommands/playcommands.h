#pragma once

#include "model/chain.h"
#include "playcommands/kinkentry.h"
#include "play/speed.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QAction;

namespace soliton {

class ChainForm;

// The menu entries PlayCommands serves.
struct PlayActions {
    // One checkable entry per speed of AnimationSpeeds, in its order.
    std::array<QAction*, AnimationSpeeds.size()> Speeds;
    QAction* InsertKink;
    QAction* InsertAntikink;
    QAction* DriveAgain;
};

// The Simulation menu's commands that play with the row: Speed ▸, Insert
// kink…, Insert antikink… and Drive again. Every change of the row is made
// through the form's EditRow, at a step boundary.
class PlayCommands : public QObject {
    Q_OBJECT

public:
    // Connects the actions to form: the speed entries choose the form's speed
    // and follow it however it is set; Drive again is enabled only where the
    // row can be driven again. Owned by form.
    PlayCommands(ChainForm& form, const PlayActions& actions);

    // Asks the user for the position and the speed of a kink to place on the
    // row params builds; nothing when they cancel. By default the dialog of
    // AskKinkWithDialog; tests put a stand-in here, since a modal dialog
    // would wait for the user.
    std::function<std::optional<KinkTexts>(Twist kind, const ChainParams& params)> AskKink;

    // Why Drive again is unavailable in max-angle mode, as its tooltip and
    // status tip say then.
    static QString DriveAgainRefusal();

public slots:
    // Insert kink… or Insert antikink…: builds the row first if there is
    // none (as Start does), asks for the kink with AskKink, and places it
    // with InsertKink at the next step boundary. A text that is not a number,
    // a position off the row or a speed of c0 or more is reported through the
    // form's ShowError and changes nothing.
    void InsertKink(Twist kind);

    // Drive again: the first pendulum driven once round again
    // (Engine::DriveAgain) at the next step boundary.
    void DriveAgain();

private:
    // Enables Drive again unless the check box or the row shown is in
    // max-angle mode, and says why in its tips.
    void UpdateDriveAgain();

    ChainForm& form;
    PlayActions actions;
};

} // namespace soliton
