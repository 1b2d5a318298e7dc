#include "unit1.h"

#include "chain.h"
#include "decimalseparator.h"
#include "drawchain.h"
#include "front.h"
#include "parameters.h"
#include "step.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// Steps per tick of the 100 ms timer: at the default time step of 0.0001 s,
// 0.03 s of simulated time per tick.
constexpr int StepsPerTick = 300;

bool ChainExists()
{
    return !Sol.Phi.empty();
}

// Ticks keep coming while a message box is open: stopped before a fault of
// the chain is reported, a fault that would recur at every tick is reported
// once.
void StopAnimation(TForm1& form)
{
    if (!form.Timer1->isActive())
        return;
    form.Timer1->stop();
    form.Button2->setText(QStringLiteral("Start"));
    emit form.AnimationSwitched(false);
}

} // namespace

void TForm1::Reset()
{
    std::vector<std::string> texts;
    for (const ParameterField& field : ParameterFields)
        texts.push_back(findChild<QLineEdit*>(QString::fromLatin1(field.Control))->text().toStdString());
    InitChain(ReadChainParams(texts, CheckBox1->isChecked(), DecimalSeparator()));
    try {
        DrawChain();
    } catch (const std::exception&) {
        // The new chain is in place, and every tick would fail to draw it again.
        StopAnimation(*this);
        throw;
    }
    emit ChainReset();
}

void TForm1::ReportError(const std::exception& error)
{
    ShowError(QString::fromUtf8(error.what()));
}

void TForm1::Button1Click()
{
    try {
        Reset();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TForm1::Timer1Timer()
{
    try {
        for (int step = 0; step < StepsPerTick; ++step) {
            StepRK();
            if (!Sol.Driving)
                FindFront();
        }
        DrawChain();
        emit ChainAdvanced(StepsPerTick);
    } catch (const std::exception& error) {
        StopAnimation(*this);
        ReportError(error);
    }
}

void TForm1::Button2Click()
{
    try {
        if (!ChainExists())
            Reset();
        if (Timer1->isActive())
            Timer1->stop();
        else
            Timer1->start();
        Button2->setText(Timer1->isActive() ? QStringLiteral("Stop") : QStringLiteral("Start"));
        emit AnimationSwitched(Timer1->isActive());
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TForm1::Button3Click()
{
    try {
        if (!ChainExists())
            Reset();
        StepRK();
        DrawChain();
        emit ChainAdvanced(1);
    } catch (const std::exception& error) {
        // A step that fails while the animation runs would fail at the next tick.
        StopAnimation(*this);
        ReportError(error);
    }
}
