/*
 * Feeds the total energy of the shown readouts to a stability detector after each reset, step or
 * edit of the chain, and marks field "Numerically unstable", with the detector's warning as
 * tooltip, once the detector reports.
 */
#include "desktop/stabilitywatch.h"

#include "analysiswindow/analysiswindow.h"
#include "ui/drawchain.h"
#include "ui/unit1.h"

#include <QLabel>

StabilityWatch::StabilityWatch(TForm1& form, QLabel& field) : QObject(&form), form(form), field(field)
{
    connect(&form, &TForm1::ChainReset, this, &StabilityWatch::Reset);
    // Passes whether the chain is still driven, as a driven first pendulum adds energy and the
    // detector must allow for it.
    connect(&form, &TForm1::ChainAdvanced, this, [this] { Sample(this->form.Chain().Driving()); });
    // An edit counts as adding energy, so a change made by hand is not taken as instability.
    connect(&form, &TForm1::ChainEdited, this, [this] { Sample(true); });
}

void StabilityWatch::Reset()
{
    field.clear();
    field.setToolTip(QString());
    // Each Reset starts a new detector from the chain's parameters, dropping any earlier verdict.
    detector.emplace(form.Chain().Params());
    Sample(true);
}

void StabilityWatch::Sample(bool addingEnergy)
{
    // Before the first Reset there is no detector, so advances and edits are ignored.
    if (!detector)
        return;
    const RowReadouts& shown = ShownReadouts();
    const long double total = (shown.Kinetic + shown.Potential) + shown.Spring;
    // Returning after a false result leaves the field as it is; a true result means Warning holds
    // a text to show.
    if (!detector->Add(form.Chain().Time(), total, addingEnergy))
        return;
    const QString warning = QString::fromStdString(*detector->Warning());
    field.setText(tr("Numerically unstable"));
    field.setToolTip(warning);
    // Only a direct child of the form is searched for; with no analysis window open, only the
    // field shows the warning.
    if (auto* analysis = form.findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly))
        analysis->ShowRunWarning(warning);
}
