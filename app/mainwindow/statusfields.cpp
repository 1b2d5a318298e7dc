/*
 * Creates the status bar's seven labels and keeps them in step with the form's signals. Two
 * members hold state: moved, which a Reset clears and any advance or edit sets, picks between
 * Ready and Stopped. rate, which each SimulationRate signal sets, decides whether the speed field
 * warns that the machine cannot keep up. The precision and scheme fields show the built row once
 * Count is above zero, and the menu choices before that.
 */
#include "mainwindow/statusfields.h"

#include "model/scheme.h"
#include "model/threads.h"
#include "form/chainform.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

namespace soliton {

StatusFields::StatusFields(QStatusBar& bar, ChainForm& form) : QObject(&bar), bar(bar), form(form)
{
    // The order of these AddField calls is their left-to-right order on the bar; fields added
    // later by others come after them.
    State = AddField("StateField", QString());
    Speed = AddField("SpeedField", QString());
    Rate = AddField("RateField", QString());
    PrecisionLabel = AddField("PrecisionField", QString());
    SchemeLabel = AddField("SchemeField", QString());
    Threads = AddField("ThreadsField", QString());
    ThreadsChoice = AddField("ThreadsChoiceField", QString());
    ShowState();
    ShowThreadsChoice();
    ShowPrecision();
    ShowScheme();
    ShowSpeed();
    connect(&form, &ChainForm::ChainReset, this, [this] {
        moved = false;
        ShowState();
        ShowPrecision();
        ShowScheme();
        ThreadsUsedSinceAsked();
        Threads->clear();
    });
    connect(&form, &ChainForm::ChainAdvanced, this, [this] {
        moved = true;
        ShowState();
        ShowThreads();
    });
    connect(&form, &ChainForm::ChainEdited, this, [this] {
        moved = true;
        ShowState();
    });
    // The state is shown again when the animation starts or stops, without waiting for a tick.
    connect(&form, &ChainForm::AnimationSwitched, this, &StatusFields::ShowState);
    connect(&form, &ChainForm::SpeedChanged, this, &StatusFields::ShowSpeed);
    connect(&form, &ChainForm::SimulationRate, this, &StatusFields::ShowRate);
}

QLabel* StatusFields::AddField(const char* name, const QString& text)
{
    auto* field = new QLabel(text, &bar);
    field->setObjectName(QString::fromLatin1(name));
    bar.addPermanentWidget(field);
    return field;
}

void StatusFields::ShowState()
{
    // An active timer takes precedence over moved, so a running row never reads Stopped.
    if (form.Timer1->isActive())
        State->setText(tr("Running"));
    else
        State->setText(moved ? tr("Stopped") : tr("Ready"));
}

void StatusFields::ShowChoices()
{
    ShowPrecision();
    ShowScheme();
}

void StatusFields::ShowPrecision()
{
    // A chain with no elements counts as not yet built, and then the precision chosen for the
    // first Reset is shown.
    const bool built = form.Chain().Count() > 0;
    const Precision precision = built ? form.Chain().Precision() : form.ChosenPrecision();
    PrecisionLabel->setText(precision == Precision::Double ? tr("Double") : tr("Extended"));
}

void StatusFields::ShowScheme()
{
    // Until the first row is built, what its Reset will build it with.
    const bool built = form.Chain().Count() > 0;
    const Scheme scheme = built ? form.Chain().CurrentScheme() : form.ChosenScheme();
    QStringList names;
    // Classic adds no name. For example, RKN4 with exact drive on a ring gives "RKN4, exact drive,
    // ring". Classic with a held drive on a ring gives just "Ring".
    switch (scheme.Method) {
    case Integrator::Classic:
        break;
    case Integrator::Rkn4:
        names << tr("RKN4");
        break;
    case Integrator::Symplectic:
        names << tr("Symplectic");
        break;
    }
    if (scheme.DriveMode == Drive::Exact)
        names << tr("exact drive");
    const Ends ends = built ? form.Chain().CurrentEnds() : form.ChosenEnds();
    // A ring is named alone. Other ends are named only when they differ from DefaultEnds, as "%1
    // ends".
    if (ends.Ring)
        names << tr("ring");
    else if (!(ends == DefaultEnds))
        names << tr("%1 ends").arg(QString::fromStdString(EndsName(ends)));
    const QString text = names.join(QStringLiteral(", "));
    // Only the first letter of the joined text is capitalised. An empty field is hidden so it
    // leaves no gap on the bar.
    SchemeLabel->setText(text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1));
    SchemeLabel->setVisible(!text.isEmpty());
}

void StatusFields::ShowThreads()
{
    const int threads = ThreadsUsedSinceAsked();
    // A count of one or less clears the field.
    if (threads > 1)
        Threads->setText(tr("%1 threads").arg(threads));
    else
        Threads->clear();
}

void StatusFields::ShowThreadsChoice()
{
    if (ModelThreadsAutomatic())
        ThreadsChoice->clear();
    else if (ModelThreads() == 1)
        ThreadsChoice->setText(tr("Threads: one"));
    else
        ThreadsChoice->setText(tr("Threads: every core"));
    // Visibility follows the text, so Automatic takes no room on the bar.
    ThreadsChoice->setVisible(!ThreadsChoice->text().isEmpty());
}

void StatusFields::ShowRate(double simulatedSecondsPerSecond)
{
    // The rate is stored before ShowSpeed runs, so its comparison uses this tick's rate. A rate of
    // 0 or less stops the warning and clears the rate field.
    rate = simulatedSecondsPerSecond;
    ShowSpeed();
    if (simulatedSecondsPerSecond > 0)
        Rate->setText(tr("%1 × real time").arg(QLocale().toString(simulatedSecondsPerSecond, 'f', 2)));
    else
        Rate->clear();
}

void StatusFields::ShowSpeed()
{
    // form.Speed() indexes AnimationSpeeds directly, so it must be a valid index.
    const AnimationSpeed& chosen = AnimationSpeeds[form.Speed()];
    const QString name = QString::fromUtf8(chosen.Name.data(), static_cast<qsizetype>(chosen.Name.size()));
    // With a factor of 10 the limit is 7.5. A rate of 7 warns and a rate of 8 does not. A rate of
    // 0 never warns.
    if (rate > 0 && rate < SlowRateShare * static_cast<double>(chosen.Factor))
        Speed->setText(tr("Speed %1 (too fast for this machine)").arg(name));
    else
        Speed->setText(tr("Speed %1").arg(name));
}

} // namespace soliton
