/*
 * Builds the Start from submenu as one group of checkable entries and keeps it in step with the
 * form's chosen starts. Rest clears the starts. Four entries ask for values through AskStart, and
 * Profile reads a file whose path askFile returns. A chosen start goes to ChainForm::SetStarts,
 * and the row is then reset with Button1Click. Triggering a checkable entry checks it at once, so
 * every cancel or failure calls ShowChosen to re-check the entry matching form.ChosenStarts.
 * ShowChosen also runs after each ChainReset.
 */
#include "playcommands/startcommands.h"

#include "form/chainform.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <exception>
#include <utility>
#include <variant>

namespace soliton {

namespace {

// Each entry is checkable and joins group, so checking one entry unchecks the others when the
// group is exclusive, which is QActionGroup's default. The same text serves as tooltip and status
// tip.
QAction* AddEntry(QMenu& menu, QActionGroup& group, const char* name, const QString& text, const QString& tip)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(tip);
    action->setStatusTip(tip);
    action->setCheckable(true);
    group.addAction(action);
    return action;
}

} // namespace

StartActions AddStartMenu(QMenu& menu)
{
    StartActions actions;
    actions.Menu = menu.addMenu(QObject::tr("Start &from"));
    actions.Menu->setObjectName(QStringLiteral("StartFromMenu"));
    // Without this, a QMenu does not show its entries' tooltips on hover.
    actions.Menu->setToolTipsVisible(true);
    const QString tip = QObject::tr("What every Reset puts on the row it builds, beyond the kinks");
    actions.Menu->menuAction()->setToolTip(tip);
    actions.Menu->menuAction()->setStatusTip(tip);
    // The group is parented to the submenu, so the submenu's deletion also deletes the group.
    auto* group = new QActionGroup(actions.Menu);
    QMenu& m = *actions.Menu;
    actions.Rest = AddEntry(m, *group, "StartRest", QObject::tr("&Rest"),
                            QObject::tr("Every Reset builds the row at rest, the first pendulum driven"));
    actions.Breather = AddEntry(m, *group, "StartBreather", QObject::tr("&Breather…"),
                                QObject::tr("Every Reset adds a breather of the frequency you choose"));
    actions.NormalMode = AddEntry(m, *group, "StartNormalMode", QObject::tr("&Normal mode…"),
                                  QObject::tr("Every Reset adds a normal mode of the small waves"));
    actions.WavePacket = AddEntry(m, *group, "StartWavePacket", QObject::tr("&Wave packet…"),
                                  QObject::tr("Every Reset adds a travelling packet of small waves"));
    actions.Thermal = AddEntry(m, *group, "StartThermal", QObject::tr("&Thermal row…"),
                               QObject::tr("Every Reset gives the row random velocities at a temperature"));
    actions.Profile = AddEntry(m, *group, "StartProfile", QObject::tr("&Profile from file…"),
                               QObject::tr("Every Reset puts the row in the angles and velocities of a CSV file"));
    actions.Rest->setChecked(true);
    return actions;
}

StartCommands::StartCommands(ChainForm& form, const StartActions& actions, std::function<QString()> askFile)
    : QObject(&form), form(form), actions(actions), askFile(std::move(askFile))
{
    // Unlike the kink dialog, this uses ChosenEnds rather than the row's current ends, because the
    // start applies to the row the next Reset builds.
    AskStart = [&form](StartKind kind, const ChainParams& params) {
        const QString note =
            form.RowDiffersFromTyped()
                ? tr("The row on screen was built from other values: the start is fitted to the fields and "
                     "the ends chosen, and applies at the next Reset, which follows at once.")
                : QString();
        return AskStartWithDialog(&form, kind, params, form.ChosenEnds(), note);
    };
    // An empty list of starts means the row at rest, and ShowChosen maps it to the Rest entry.
    connect(actions.Rest, &QAction::triggered, this, [this] { Choose({}); });
    connect(actions.Breather, &QAction::triggered, this, [this] { Ask(StartKind::Breather); });
    connect(actions.NormalMode, &QAction::triggered, this, [this] { Ask(StartKind::NormalMode); });
    connect(actions.WavePacket, &QAction::triggered, this, [this] { Ask(StartKind::WavePacket); });
    connect(actions.Thermal, &QAction::triggered, this, [this] { Ask(StartKind::Thermal); });
    connect(actions.Profile, &QAction::triggered, this, &StartCommands::AskProfile);
    connect(&form, &ChainForm::ChainReset, this, &StartCommands::ShowChosen);
}

// The order matters. The starts are stored first so that ShowChosen reads the new ones, and the
// reset comes last so that it builds from them.
void StartCommands::Choose(std::vector<StartState> starts)
{
    form.SetStarts(std::move(starts));
    ShowChosen();
    form.Button1Click();
}

void StartCommands::Ask(StartKind kind)
{
    // The values are fitted to the row the next Reset builds: the fields
    // typed, not the row on screen.
    ChainParams params;
    try {
        // TypedParams throws when a field does not hold a valid value. The dialog then never
        // opens, and the menu goes back to the start in use.
        params = form.TypedParams();
    } catch (const std::exception& error) {
        form.ShowError(QString::fromUtf8(error.what()));
        ShowChosen();
        return;
    }
    // A cancel leaves the starts unchanged, but the triggered entry is already checked, so
    // ShowChosen restores the check.
    const std::optional<StartState> start = AskStart(kind, params);
    if (start)
        Choose({*start});
    else
        ShowChosen();
}

void StartCommands::AskProfile()
{
    const QString path = askFile();
    // An empty path is how askFile reports a cancel.
    if (path.isEmpty()) {
        ShowChosen();
        return;
    }
    try {
        // The catch below covers a file ReadProfileFile refuses as well as anything Choose throws,
        // including the reset itself.
        Choose({ReadProfileFile(path.toStdString())});
    } catch (const std::exception& error) {
        form.ShowError(QString::fromUtf8(error.what()));
        ShowChosen();
    }
}

void StartCommands::ShowChosen()
{
    const std::vector<StartState>& starts = form.ChosenStarts();
    if (starts.empty()) {
        actions.Rest->setChecked(true);
        return;
    }
    // The first start's variant index() picks the entry, so this array must follow the order of
    // StartState's alternatives. Only the first start is shown.
    QAction* const entries[] = {actions.Breather, actions.NormalMode, actions.WavePacket, actions.Thermal,
                                actions.Profile};
    entries[starts.front().index()]->setChecked(true);
}

} // namespace soliton
