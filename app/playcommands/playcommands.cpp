/*
 * Connects the Speed, Insert kink…, Insert antikink… and Drive again menu entries to a ChainForm.
 * The speed entries call SetSpeed, and SpeedChanged re-checks the matching entry, so the menu
 * follows speeds set anywhere. Insert kink builds a row if there is none, asks through the
 * replaceable AskKink, parses with ReadKinkPlacement and applies through EditRow. Any exception
 * along that path goes to ShowError. Drive again's enabled state and tips are recomputed when the
 * check box toggles and when the row is reset.
 */
#include "playcommands/playcommands.h"

#include "form/decimalseparator.h"
#include "playcommands/kinkdialog.h"
#include "form/chainform.h"

#include <QAction>
#include <QCheckBox>

#include <cstddef>

namespace soliton {

namespace {

QString DriveAgainTip()
{
    return QObject::tr("Drive the first pendulum once round again, which sends another kink down the row");
}

} // namespace

PlayCommands::PlayCommands(ChainForm& form, const PlayActions& actions) : QObject(&form), form(form), actions(actions)
{
    // The note is worked out on each call, not at construction, so it reflects the fields as they
    // stand when the dialog opens.
    AskKink = [&form](Twist kind, const ChainParams& params) {
        const QString note = form.RowDiffersFromTyped()
                                 ? tr("The fields typed differ from the row on screen: the kink goes into the row "
                                      "on screen, within its range; the fields apply at the next Reset.")
                                 : QString();
        // The ends of the row on screen are passed, so the ranges shown match the row the kink is
        // placed into.
        return AskKinkWithDialog(&form, kind, params, form.Chain().CurrentEnds(), note);
    };

    for (std::size_t i = 0; i < actions.Speeds.size(); ++i)
        connect(actions.Speeds[i], &QAction::triggered, &form, [&form, i] { form.SetSpeed(i); });
    connect(&form, &ChainForm::SpeedChanged, this, [this](std::size_t index) { this->actions.Speeds[index]->setChecked(true); });
    // The entry for the current speed is checked once here, so the menu is right before any
    // SpeedChanged arrives.
    this->actions.Speeds[form.Speed()]->setChecked(true);

    connect(actions.InsertKink, &QAction::triggered, this, [this] { InsertKink(Twist::Kink); });
    connect(actions.InsertAntikink, &QAction::triggered, this, [this] { InsertKink(Twist::Antikink); });
    connect(actions.DriveAgain, &QAction::triggered, this, &PlayCommands::DriveAgain);
    connect(form.CheckBox1, &QCheckBox::toggled, this, &PlayCommands::UpdateDriveAgain);
    connect(&form, &ChainForm::ChainReset, this, &PlayCommands::UpdateDriveAgain);
    // Called once here so the enabled state and the tips are right before any toggle or reset.
    UpdateDriveAgain();
}

QString PlayCommands::DriveAgainRefusal()
{
    return tr("In max-angle mode the end of the drive stops the whole row, so it cannot be driven again");
}

void PlayCommands::InsertKink(Twist kind)
{
    try {
        // With no row there is nothing to place a kink on, so the row is built first. If it is
        // still empty afterwards, the command stops without asking.
        if (form.Chain().Count() == 0) {
            form.Button1Click();
            if (form.Chain().Count() == 0)
                return;
        }
        // The params are copied once, so the dialog's ranges and the later parse and check all use
        // the same row.
        const ChainParams params = form.Chain().Params();
        const std::optional<KinkTexts> texts = AskKink(kind, params);
        if (!texts)
            return;
        const KinkPlacement placement =
            ReadKinkPlacement(kind, *texts, params, DecimalSeparator(), form.Chain().CurrentEnds());
        // placement is captured by value because EditRow applies the change at a step boundary,
        // after this call may have returned.
        form.EditRow([placement](Engine& engine) { soliton::InsertKink(engine, placement); });
    } catch (const std::exception& error) {
        // Whatever threw, whether building, parsing or checking, the row has not been edited, so
        // reporting the message is all that is left to do.
        form.ShowError(QString::fromUtf8(error.what()));
    }
}

void PlayCommands::DriveAgain()
{
    form.EditRow([](Engine& engine) { engine.DriveAgain(); });
}

void PlayCommands::UpdateDriveAgain()
{
    const Engine& row = form.Chain();
    // Drive again is refused if the box is ticked now, or if the row already built used max-angle
    // mode. The two can differ until the next Reset.
    const bool maxAngle = form.CheckBox1->isChecked() || (row.Count() > 0 && row.Params().UseMaxAngle);
    const QString tip = maxAngle ? DriveAgainRefusal() : DriveAgainTip();
    actions.DriveAgain->setEnabled(!maxAngle);
    actions.DriveAgain->setToolTip(tip);
    actions.DriveAgain->setStatusTip(tip);
}

} // namespace soliton
