#include "mainwindow/stabilitywatch.h"

#include "analysiswindow/analysiswindow.h"
#include "form/drawchain.h"
#include "form/chainform.h"

#include <QLabel>

namespace soliton {

StabilityWatch::StabilityWatch(ChainForm& form, QLabel& field) : QObject(&form), form(form), field(field)
{
    connect(&form, &ChainForm::ChainReset, this, &StabilityWatch::Reset);
    connect(&form, &ChainForm::ChainAdvanced, this, [this] { Sample(this->form.Chain().Driving()); });
    connect(&form, &ChainForm::ChainEdited, this, [this] { Sample(true); });
}

void StabilityWatch::Reset()
{
    field.clear();
    field.setToolTip(QString());
    detector.emplace(form.Chain().Params());
    Sample(true);
}

void StabilityWatch::Sample(bool addingEnergy)
{
    if (!detector)
        return;
    const RowReadouts& shown = form.ShownReadouts();
    const long double total = (shown.Kinetic + shown.Potential) + shown.Spring;
    if (!detector->Add(form.Chain().Time(), total, addingEnergy))
        return;
    const QString warning = QString::fromStdString(*detector->Warning());
    field.setText(tr("Numerically unstable"));
    field.setToolTip(warning);
    if (auto* analysis = form.findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly))
        analysis->ShowRunWarning(warning);
}

} // namespace soliton
