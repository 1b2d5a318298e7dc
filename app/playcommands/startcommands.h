#pragma once

#include "model/chain.h"
#include "playcommands/startdialog.h"
#include "start/startstate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace soliton {

class ChainForm;

// The entries of Simulation > Start from, each checkable, the one in use
// checked.
struct StartActions {
    QMenu* Menu;
    QAction* Rest;       // the row at rest, nothing put on it
    QAction* Breather;   // Breather…
    QAction* NormalMode; // Normal mode…
    QAction* WavePacket; // Wave packet…
    QAction* Thermal;    // Thermal row…
    QAction* Profile;    // Profile from file…
};

// Adds Simulation > Start from and its entries to menu.
StartActions AddStartMenu(QMenu& menu);

// Simulation > Start from: each entry asks for its start in a dialog of its
// own, makes it what every Reset puts on the row (ChainForm::SetStarts) and
// resets the row, which then starts from it; Rest puts nothing on it again.
class StartCommands : public QObject {
    Q_OBJECT

public:
    // Owned by form. askFile asks for the profile's file: empty when the user
    // cancels.
    StartCommands(ChainForm& form, const StartActions& actions, std::function<QString()> askFile);

    // Asks for the values of a start of kind for the row params builds;
    // nothing when the user cancels. By default AskStartWithDialog; tests put
    // a stand-in here, since a modal dialog would wait for the user.
    std::function<std::optional<StartState>(StartKind kind, const ChainParams& params)> AskStart;

    // Chooses starts and resets the row with them; the entry of the first
    // checked (Rest for none).
    void Choose(std::vector<StartState> starts);

private:
    void Ask(StartKind kind);
    void AskProfile();
    void ShowChosen();

    ChainForm& form;
    StartActions actions;
    std::function<QString()> askFile;
};

} // namespace soliton
