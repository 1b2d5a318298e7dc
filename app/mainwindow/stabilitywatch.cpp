/*
 * Feeds a BlowUpWatch from the form's reset, advance and edit signals. Reset builds a fresh watch
 * for the current chain's parameters. Sample builds a Sample from the chain's time and the
 * readouts shown. Warned shows a finding in the status label and in a direct child AnalysisWindow.
 * Samples that arrive before the first Reset are dropped.
 */
#include "mainwindow/stabilitywatch.h"

#include "analysiswindow/analysiswindow.h"
#include "form/drawchain.h"
#include "form/chainform.h"

#include <QLabel>

namespace soliton {

// The watch is parented to form and goes with it, so it never outlives the form and label it holds
// by reference.
StabilityWatch::StabilityWatch(ChainForm& form, QLabel& field) : QObject(&form), form(form), field(field)
{
    connect(&form, &ChainForm::ChainReset, this, &StabilityWatch::Reset);
    connect(&form, &ChainForm::ChainAdvanced, this, &StabilityWatch::Sample);
    connect(&form, &ChainForm::ChainEdited, this, [this] {
        // An edit is told to the watch as added energy before the new state is sampled.
        if (watch)
            watch->EnergyAdded();
        Sample();
    });
}

void StabilityWatch::Reset()
{
    field.clear();
    field.setToolTip(QString());
    // emplace replaces any previous watch, so what the previous row triggered is forgotten; the
    // label is cleared first.
    watch.emplace(form.Chain().Params(), [this](const std::string& warning) { Warned(warning); });
    watch->Started(form.Chain(), 1);
    // The Reset's start and kinks were put on the row.
    watch->EnergyAdded();
    Sample();
}

void StabilityWatch::Sample()
{
    if (!watch)
        return;
    const RowReadouts& shown = form.ShownReadouts();
    soliton::Sample sample;
    sample.Time = form.Chain().Time();
    sample.Driving = form.Chain().Driving();
    sample.Kinetic = shown.Kinetic;
    sample.Potential = shown.Potential;
    sample.Spring = shown.Spring;
    sample.Total = (shown.Kinetic + shown.Potential) + shown.Spring;
    watch->Receive(sample, SampleRow{});
}

void StabilityWatch::Warned(const std::string& warning)
{
    const QString text = QString::fromStdString(warning);
    field.setText(tr("Numerically unstable"));
    field.setToolTip(text);
    // Only a direct child of the form is searched; with no analysis window open, only the label
    // shows the finding.
    if (auto* analysis = form.findChild<AnalysisWindow*>(QString(), Qt::FindDirectChildrenOnly))
        analysis->ShowRunWarning(text);
}

} // namespace soliton
