/*
 * Adds the simulation-state label to the status bar and updates it when the chain resets or
 * advances or the animation is started or stopped, using moved to tell "Stopped" from "Ready".
 */
#include "statusfields.h"

#include "unit1.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

StatusFields::StatusFields(QStatusBar& bar, TForm1& form) : QObject(&bar), bar(bar), form(form)
{
    State = AddField("StateField", QString());
    ShowState();
    connect(&form, &TForm1::ChainReset, this, [this] {
        // A Reset sets "Ready" again until the next advance.
        moved = false;
        ShowState();
    });
    connect(&form, &TForm1::ChainAdvanced, this, [this] {
        moved = true;
        ShowState();
    });
    // Starting or stopping the timer changes only Running versus Stopped or Ready, so moved is
    // left as it is.
    connect(&form, &TForm1::AnimationSwitched, this, &StatusFields::ShowState);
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
    // The timer's state decides Running; moved matters only while it is stopped.
    if (form.Timer1->isActive())
        State->setText(tr("Running"));
    else
        State->setText(moved ? tr("Stopped") : tr("Ready"));
}
