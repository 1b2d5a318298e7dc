#include "form/chainform.h"

#include "model/chain.h"
#include "model/engine.h"
#include "model/scheme.h"
#include "run/handrun.h"
#include "run/plan.h"
#include "run/run.h"
#include "form/decimalseparator.h"
#include "form/drawchain.h"
#include "form/hand/handgrip.h"
#include "form/imageview.h"
#include "text/parameters.h"
#include "form/stepping/stepworker.h"
#include "picture/rowview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace soliton {

namespace {

bool ChainExists(const Engine& chain)
{
    return chain.Count() > 0;
}

// Ticks keep coming while a message box is open: stopped before a fault of
// the chain is reported, a fault that would recur at every tick is reported
// once.
void StopAnimation(ChainForm& form)
{
    if (!form.Timer1->isActive())
        return;
    form.Timer1->stop();
    form.Button2->setText(QStringLiteral("Start"));
    emit form.AnimationSwitched(false);
    emit form.SimulationRate(0);
}

// Draws the row just built or changed. One that cannot be drawn stops the
// animation before the failure goes on: the row is in place, and every tick
// would fail to draw it again.
RowReadouts DrawOrStop(ChainForm& form)
{
    try {
        return DrawChain(form);
    } catch (const std::exception&) {
        StopAnimation(form);
        throw;
    }
}

// Builds engine's row anew from params, stepped with scheme and held by ends,
// which CheckScheme and CheckEnds take for params. The extended engine works
// on the process's one chain, so the row is rebuilt in place rather than
// aside; a refused Init leaves the row shown with its scheme, its ends and
// its course.
void RebuildWith(Engine& engine, const Scheme& scheme, const Ends& ends, const ChainParams& params)
{
    const Scheme previous = engine.CurrentScheme();
    const Ends previousEnds = engine.CurrentEnds();
    // The reference ends take any row, and choosing them changes nothing of
    // the row that stands; the old row's ends are put back if Init refuses.
    engine.SetEnds(DefaultEnds);
    bool changed = false;
    try {
        CheckScheme(previous, params);
    } catch (const std::invalid_argument&) {
        // Only the symplectic integrator refuses a row, so previous is
        // symplectic with the exact drive and scheme is not symplectic: the
        // new integrator with the old drive takes both rows, and keeping the
        // drive keeps the old row's drive clock.
        engine.SetScheme({scheme.Method, previous.DriveMode});
        changed = true;
    }
    try {
        engine.Init(params);
    } catch (...) {
        if (changed)
            engine.SetScheme(previous);
        engine.SetEnds(previousEnds);
        throw;
    }
    engine.SetScheme(scheme);
    engine.SetEnds(ends);
}

// The row as it stands within a tick, on the worker's thread.
TickSample SampleWithinTick(Engine& chain, std::int64_t steps)
{
    TickSample sample;
    sample.Steps = steps;
    sample.Readouts = ReadRow(chain);
    sample.Driving = chain.Driving();
    sample.Angles.resize(static_cast<std::size_t>(chain.Count()));
    for (std::size_t i = 0; i < sample.Angles.size(); ++i)
        sample.Angles[i] = chain.Angle(static_cast<std::int32_t>(i));
    return sample;
}

} // namespace

ChainParams ChainForm::TypedParams() const
{
    return ReadParams();
}

bool ChainForm::RowDiffersFromTyped() const
{
    if (!ChainExists(*engine))
        return false;
    try {
        return !(ReadParams() == engine->Params()) || !(ends == engine->CurrentEnds());
    } catch (const std::exception&) {
        return false;
    }
}

std::int64_t ChainForm::StepsSinceReset() const
{
    return stepsSinceReset;
}

ChainParams ChainForm::ReadParams() const
{
    std::vector<std::string> texts;
    for (const ParameterField& field : ParameterFields)
        texts.push_back(findChild<QLineEdit*>(QString::fromLatin1(field.Control))->text().toStdString());
    return ReadChainParams(texts, CheckBox1->isChecked(), DecimalSeparator());
}

void ChainForm::ResetTo(const ChainParams& params)
{
    CheckScheme(scheme, params);
    CheckEnds(ends, params);
    for (const StartState& start : starts)
        CheckStart(params, EndsOfRow(ends), start);
    if (engine->Precision() == precision) {
        RebuildWith(*engine, scheme, ends, params);
    } else {
        // Built aside, so that a row refused by the new engine changes nothing.
        std::unique_ptr<Engine> chosen = MakeEngine(precision);
        chosen->SetScheme(scheme);
        chosen->SetEnds(ends);
        chosen->Init(params);
        engine = std::move(chosen);
    }
    PutStarts(*engine, starts);
    stepsSinceReset = 0;
    // The pendulum held was one of the old row.
    hand.Release();
    Grip->Drop();
    shownReadouts = DrawOrStop(*this);
    emit ChainReset();
}

void ChainForm::Reset()
{
    ResetTo(ReadParams());
}

void ChainForm::RestoreTo(const EngineState& state)
{
    if (engine->Precision() == state.Precision) {
        engine->RestoreState(state);
    } else {
        // Built aside, so that a state the new engine refuses changes nothing.
        std::unique_ptr<Engine> chosen = MakeEngine(state.Precision);
        chosen->RestoreState(state);
        engine = std::move(chosen);
    }
    precision = state.Precision;
    scheme = state.Method;
    stepsSinceReset = 0;
    hand.Release();
    Grip->Drop();
    shownReadouts = DrawOrStop(*this);
    emit ChainReset();
}

void ChainForm::ResetToState(const EngineState& state, std::function<void()> shown)
{
    if (stepping) {
        pendingState.emplace(state, std::move(shown));
        pendingReset.reset();
        pendingEdits.clear();
        Worker->Halt();
        return;
    }
    if (Worker->Busy())
        throw std::logic_error("The row cannot be put back while a step is abandoned");
    RestoreTo(state);
    if (shown)
        shown();
}

void ChainForm::ReadAtStepBoundary(std::function<void(const Engine&)> read)
{
    if (stepping) {
        pendingReads.push_back(std::move(read));
        Worker->Halt();
        return;
    }
    if (ChainExists(*engine))
        read(*engine);
}

void ChainForm::ReportError(const std::exception& error)
{
    ShowError(QString::fromUtf8(error.what()));
}

std::optional<int> ChainForm::RunSteps(int count, std::function<void()> step, RowReadouts& readouts)
{
    const QPointer<ChainForm> alive(this);
    QEventLoop loop;
    // A Finished left over from an abandoned job may still be queued.
    connect(Worker, &StepWorker::Finished, &loop, [&loop, worker = Worker] {
        if (!worker->Busy())
            loop.quit();
    });
    QTimer busyCue;
    busyCue.setSingleShot(true);
    connect(&busyCue, &QTimer::timeout, Image1, [this] { Image1->SetBusy(true); });

    // Shared with the worker, which may still write it after an abandoned wait.
    const auto read = std::make_shared<RowReadouts>();
    stepping = true;
    Worker->Start(count, std::move(step), [read, &chain = *engine] { *read = ReadRow(chain); });
    busyCue.start(Timer1->interval());
    waiting = &loop;
    loop.exec();
    if (!alive)
        return std::nullopt;
    waiting = nullptr;
    stepping = false;
    Image1->SetBusy(false);
    if (Worker->Busy()) {
        // The window is closing: the step under way ends the job.
        Worker->Halt();
        return std::nullopt;
    }
    if (const std::exception_ptr failure = Worker->Failure())
        std::rethrow_exception(failure);
    readouts = *read;
    return Worker->Done();
}

void ChainForm::AbandonSteps()
{
    if (!waiting)
        return;
    Worker->Halt();
    waiting->quit();
}

void ChainForm::closeEvent(QCloseEvent* event)
{
    Grip->Drop();
    AbandonSteps();
    QWidget::closeEvent(event);
}

void ChainForm::RunDeferred()
{
    for (const std::function<void(const Engine&)>& read : std::exchange(pendingReads, {})) {
        try {
            if (ChainExists(*engine))
                read(*engine);
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    if (pendingState) {
        auto [state, shown] = *std::exchange(pendingState, std::nullopt);
        try {
            RestoreTo(state);
            if (shown)
                shown();
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    if (pendingReset) {
        const ChainParams params = *std::exchange(pendingReset, std::nullopt);
        try {
            ResetTo(params);
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    for (const std::function<void(Engine&)>& edit : std::exchange(pendingEdits, {})) {
        try {
            ApplyEdit(edit);
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    if (std::exchange(pendingStep, false))
        Button3Click();
    if (std::exchange(pendingHand, false))
        HandMoved();
}

void ChainForm::ReportRate(int steps)
{
    if (!rateClock.isValid()) {
        rateClock.start();
        return;
    }
    const double seconds = rateClock.nsecsElapsed() / 1e9;
    rateClock.restart();
    if (seconds > 0)
        emit SimulationRate(steps * static_cast<double>(engine->Params().Dt) / seconds);
}

void ChainForm::Button1Click()
{
    try {
        if (stepping) {
            pendingReset = ReadParams();
            pendingState.reset();
            pendingEdits.clear();
            Worker->Halt();
            return;
        }
        Reset();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void ChainForm::Timer1Timer()
{
    if (stepping || Worker->Busy())
        return;
    try {
        RowReadouts readouts;
        const int steps = TickSteps();
        Grip->Apply(hand, *engine);
        const auto run = std::make_shared<HandRun>(*engine, hand);
        run->Begin(steps);
        // Written by the worker, which may still run after an abandoned wait.
        const auto samples = std::make_shared<std::vector<TickSample>>();
        const std::optional<int> done = RunSteps(
            steps,
            [run, samples, steps, base = stepsSinceReset, every = CourseTickSteps(), &chain = *engine,
             k = 0]() mutable {
                run->TickStep(++k);
                if (k < steps && (base + k) % every == 0)
                    samples->push_back(SampleWithinTick(chain, base + k));
            },
            readouts);
        if (!done)
            return;
        stepsSinceReset += *done;
        for (const TickSample& sample : *samples)
            emit Sampled(sample);
        DrawChain(*this, readouts);
        shownReadouts = readouts;
        if (*done > 0)
            emit ChainAdvanced(*done);
        if (Timer1->isActive())
            ReportRate(*done);
    } catch (const std::exception& error) {
        StopAnimation(*this);
        ReportError(error);
    }
    RunDeferred();
}

void ChainForm::Button2Click()
{
    try {
        if (!stepping && !ChainExists(*engine))
            Reset();
        if (Timer1->isActive()) {
            Timer1->stop();
            rateClock.invalidate();
            emit SimulationRate(0);
            if (stepping)
                Worker->Halt();
        } else {
            Timer1->start();
            rateClock.start();
        }
        Button2->setText(Timer1->isActive() ? QStringLiteral("Stop") : QStringLiteral("Start"));
        emit AnimationSwitched(Timer1->isActive());
        // Stopped, a pendulum held comes to rest at the pointer.
        if (!Timer1->isActive() && Grip->Held())
            HandMoved();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void ChainForm::Button3Click()
{
    if (stepping) {
        pendingStep = true;
        Worker->Halt();
        return;
    }
    if (Worker->Busy())
        return;
    try {
        if (!ChainExists(*engine))
            Reset();
        RowReadouts readouts;
        Grip->Apply(hand, *engine);
        const auto run = std::make_shared<HandRun>(*engine, hand);
        run->Begin(1);
        const std::optional<int> done = RunSteps(1, [run] { run->LoneStep(); }, readouts);
        if (!done)
            return;
        stepsSinceReset += *done;
        DrawChain(*this, readouts);
        shownReadouts = readouts;
        emit ChainAdvanced(*done);
    } catch (const std::exception& error) {
        // A step that fails while the animation runs would fail at the next tick.
        StopAnimation(*this);
        ReportError(error);
    }
    RunDeferred();
}

void ChainForm::Redraw()
{
    if (stepping || Worker->Busy() || !ChainExists(*engine))
        return;
    try {
        RedrawPicture(*this);
    } catch (const std::exception& error) {
        StopAnimation(*this);
        ReportError(error);
    }
}

void ChainForm::FitRow()
{
    Image1->View().SetFitted();
    Redraw();
}

void ChainForm::TypedScale()
{
    Image1->View().SetTyped();
    Redraw();
}

std::size_t ChainForm::Speed() const
{
    return speed;
}

void ChainForm::SetSpeed(std::size_t index)
{
    if (index >= AnimationSpeeds.size())
        throw std::out_of_range("There is no speed number " + std::to_string(index) + " of the animation; there are " +
                                std::to_string(AnimationSpeeds.size()));
    speed = index;
    emit SpeedChanged(index);
}

int ChainForm::TickSteps() const
{
    return StepsPerTick(AnimationSpeeds[speed].Factor, TickInterval, engine->Params().Dt);
}

void ChainForm::EditRow(std::function<void(Engine&)> edit)
{
    try {
        if (stepping) {
            pendingEdits.push_back(std::move(edit));
            Worker->Halt();
            return;
        }
        if (Worker->Busy())
            return;
        if (!ChainExists(*engine))
            Reset();
        ApplyEdit(edit);
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void ChainForm::ApplyEdit(const std::function<void(Engine&)>& edit)
{
    edit(*engine);
    // The front shown is the edited row's, not the one found before the edit
    // (a kink placed while the animation stands).
    engine->FindFront();
    shownReadouts = DrawOrStop(*this);
    emit ChainEdited();
}

void ChainForm::HandMoved()
{
    if (stepping || Worker->Busy()) {
        pendingHand = true;
        return;
    }
    if (!ChainExists(*engine))
        return;
    try {
        Grip->Apply(hand, *engine);
        if (hand.Holding() && !Timer1->isActive()) {
            hand.PlaceAtRest(*engine);
            shownReadouts = DrawChain(*this);
            emit ChainEdited();
        } else {
            RedrawPicture(*this);
        }
    } catch (const std::exception& error) {
        StopAnimation(*this);
        ReportError(error);
    }
}

} // namespace soliton
