#pragma once

#include "model/chain.h"
#include "model/engine.h"
#include "model/scheme.h"
#include "picture/readouts.h"
#include "play/hand.h"
#include "play/speed.h"
#include "start/startstate.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace soliton {

class HandGrip;
class ImageView;
struct RowReadouts;
class StepWorker;

// The row as it stood after a step within a tick: what the readouts that
// follow the run (the kink tracker, the energy history, the map) take between
// the drawings, so that they see the row every CourseTickSteps() steps at
// every speed, as soliton-run's course does.
struct TickSample {
    std::int64_t Steps = 0; // integration steps since the row was built
    RowReadouts Readouts;   // the front found then, the time, the energies
    bool Driving = false;
    std::vector<long double> Angles; // rad, every pendulum's
};

// The program's name, as its message boxes are titled.
inline constexpr char ProgramName[] = "Soliton";

// The program's one window: the parameter fields, the command buttons, the
// animation timer, the image of the row and the readouts. Every control sits
// at a fixed place (no layouts), and its objectName is its name here.
class ChainForm : public QWidget {
    Q_OBJECT

public:
    // Builds every control, then runs FormCreate.
    explicit ChainForm(QWidget* parent = nullptr);
    ~ChainForm() override;

    // The controls, owned by the window. Some parameter fields carry short
    // abbreviated names: Pocet is the number of pendulums,
    // Dlzka the arm length, PosTaz the centre-of-mass position, Pol the inner
    // radius, View the drawing scale, F the friction coefficient.
    ImageView* Image1;
    QPushButton* Button1; // Reset
    QPushButton* Button2; // Start/Stop
    QGroupBox* GroupBox1; // "Parameters"
    QLineEdit* EditDlzka;
    QLineEdit* EditPocet;
    QLineEdit* EditMoment;
    QLineEdit* EditPosTaz;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* StaticText3;
    QLabel* StaticText4;
    QLineEdit* EditMass;
    QLineEdit* EditSpacing;
    QLabel* StaticText5;
    QLabel* StaticText6;
    QLabel* StaticText7;
    QLabel* StaticText8;
    QLabel* StaticText9;
    QLabel* StaticText10;
    QLabel* StaticText11;
    QLineEdit* EditStiffness; // prestression of the bands
    QLabel* StaticText12;
    QLabel* StaticText13;
    QLineEdit* EditView;
    QLabel* StaticText14;
    QLabel* StaticText15;
    QGroupBox* GroupBox2; // "System"
    QLineEdit* EditDt;
    QLabel* StaticText16;
    QLabel* LabelTime;
    QLabel* StaticText17;
    QTimer* Timer1;
    QLineEdit* EditF;
    QLabel* Friction;
    QLineEdit* EditPol;
    QLabel* StaticText18;
    QLabel* LabelEnergy; // kinetic energy
    QLineEdit* EditAngular;
    QLabel* StaticText19;
    QLabel* StaticText20;
    QLabel* StaticText21;
    QLabel* LabelPotentialEnergy;
    QLabel* LabelSpringEnergy;
    QLineEdit* EditAngle;
    QLabel* StaticText22;
    QLabel* StaticText23;
    QCheckBox* CheckBox1; // max-angle mode
    QPushButton* Button3; // Step

    // The thread the steps of ticks and Steps run on, so that the window
    // answers input while they run (see Timer1Timer).
    StepWorker* Worker;

    // The mouse's hand on the image, which grabs and turns a pendulum; the
    // window's Hand follows it at each step boundary (see HandMoved).
    HandGrip* Grip;

    // Shows the message of a command or tick that failed: by default a
    // critical message box titled with the program's name. Tests put a
    // recorder here, since a modal box would wait for a click.
    std::function<void(const QString& message)> ShowError;

    // The engine that holds and advances the row the window shows: every
    // step, drawing and readout goes through it. Extended until a Reset
    // after SetPrecision chose another.
    Engine& Chain() const;

    // Chooses the arithmetic of the rows built from now on: it takes effect
    // at the next Reset, as a typed field does; the row shown keeps its own.
    void SetPrecision(Precision chosen);

    // The precision the next Reset builds the row in.
    Precision ChosenPrecision() const;

    // Chooses the integrator and drive of the rows built from now on, as
    // SetPrecision does: the next Reset steps the row with them, after
    // refusing, as the model does (CheckScheme), a scheme that cannot step
    // the row typed; a refused Reset changes nothing.
    void SetScheme(const Scheme& chosen);

    // The scheme the next Reset builds the row with.
    const Scheme& ChosenScheme() const;

    // The ends the next Reset builds the row with (Simulation > Ends); the
    // Reset refuses, as the model does (CheckEnds), ends that cannot hold
    // the row typed.
    void SetEnds(const Ends& chosen);
    const Ends& ChosenEnds() const;

    // Chooses what every Reset from now on puts on the row it builds
    // (Simulation > Start from): the starts, in order, as the one run's reset
    // puts them (PutStarts). A Reset whose row refuses one (CheckStart)
    // changes nothing and says why. None at first: the row at rest.
    void SetStarts(std::vector<StartState> chosen);

    // The starts every Reset puts on the row.
    const std::vector<StartState>& ChosenStarts() const;

    // The speed of the animation: the index in AnimationSpeeds of the speed
    // the ticks run at, DefaultSpeedIndex (0.3 x) at first.
    std::size_t Speed() const;

    // Chooses the speed of the ticks from the next one on: a tick runs
    // StepsPerTick at that factor for the row's time step. Only the grouping
    // of the steps into ticks changes, never the course of the row. Emits
    // SpeedChanged. Throws std::out_of_range for an index beyond
    // AnimationSpeeds, changing nothing.
    void SetSpeed(std::size_t index);

    // Changes the row where it stands (places a kink, drives again) at a step
    // boundary, never in the middle of a step: at once when no steps run,
    // building the row from the fields first if there is none, as Start
    // does; while steps run, once the step under way has ended, as a Step
    // given then is; a Reset given after it meanwhile drops it. The row is
    // drawn and ChainEdited emitted. What edit throws is reported through
    // ShowError, and must leave the row as it was.
    void EditRow(std::function<void(Engine&)> edit);

    // Puts the row back as state holds it, in the engine of its precision,
    // letting go of a pendulum the hand held: a Reset to a saved state. At
    // once when no steps run, else at the next step boundary, as a Reset
    // given then is. state's precision and scheme become those chosen for
    // the next Reset. A state the engine refuses is reported through
    // ShowError (or thrown, at once) and changes nothing; once the row is in
    // place and drawn, shown is called and ChainReset emitted.
    void ResetToState(const EngineState& state, std::function<void()> shown);

    // Reads the row at a step boundary without changing it: at once when no
    // steps run, else once the step under way has ended. What read throws is
    // reported through ShowError (or thrown, at once). Nothing without a row.
    void ReadAtStepBoundary(std::function<void(const Engine&)> read);

    // The parameters typed in the fields, as the next Reset builds the row
    // from them; throws std::invalid_argument for the first refused text.
    ChainParams TypedParams() const;

    // Whether the row on screen was built otherwise than the next Reset
    // would build it: other parameters typed, or other ends chosen. False
    // without a row, and when the fields do not convert.
    bool RowDiffersFromTyped() const;

    // The front and readouts the last drawing showed: what the window's
    // followers (the course recorder, the analysis window) record after a
    // drawing, instead of sweeping the row for them again.
    const RowReadouts& ShownReadouts() const;

    // The integration steps the row has taken since it was built (or put
    // back from a saved state).
    std::int64_t StepsSinceReset() const;

signals:
    // The row passed a multiple of CourseTickSteps() steps since it was built
    // within a tick, before the tick's end: sample is the row then. Emitted
    // for each such step of a tick, in order, once the tick has ended and
    // before its ChainAdvanced.
    void Sampled(const soliton::TickSample& sample);

    // A Reset built a new row and drew it.
    void ChainReset();

    // A tick or a Step advanced the row by the given number of integration
    // steps and drew it.
    void ChainAdvanced(int steps);

    // The animation timer was started (running) or stopped: by Start/Stop,
    // or by a fault that stopped it.
    void AnimationSwitched(bool running);

    // SetSpeed chose the speed AnimationSpeeds[index].
    void SpeedChanged(std::size_t index);

    // The row was changed between steps without advancing its time, and
    // drawn: by the hand, an inserted kink or a drive again.
    void ChainEdited();

    // How fast the running animation advances simulated time against real
    // time, after each tick: the simulated time of the tick's steps over the
    // real time since the tick before it (or since the start). 0 on a Stop.
    void SimulationRate(double simulatedSecondsPerSecond);

public slots:
    // Reset: rebuilds the chain from the fields and draws it, letting go of
    // a pendulum the hand held. Every field is converted and the chain built
    // before anything changes, so a Reset refused for its input leaves the
    // chain, the picture, the captions and the animation as they were. A new chain that cannot be drawn stops the
    // animation before it is reported, as a tick that fails does. While
    // steps run, the fields are converted at once (a refusal is reported at
    // once) and the new chain is built at the next step boundary.
    void Button1Click();

    // Runs once the window and its controls are built: puts the keyboard
    // focus on Button1, the first control in tab order. (Qt widgets already
    // paint through an off-screen backing store, so there is no double
    // buffering to switch on.)
    void FormCreate();

    // One animation tick: the steps the speed asks for (300 at 0.3 x and the
    // default time step), each followed by the hand's prescription of the
    // pendulum it holds and by a FindFront once the drive has ended, then one
    // drawing. What the mouse did to the hand since the last step boundary
    // takes effect before the first step. A tick that fails stops the
    // animation before it reports, so a fault that recurs is reported once.
    //
    // The steps run on Worker while the window keeps handling input in a
    // local event loop; the tick returns once they are done and drawn. A tick
    // that falls due meanwhile is skipped, not made up. Stop, Reset and Step
    // issued meanwhile take effect at the next step boundary: the tick then
    // ends early, its completed steps are drawn, and the Reset or Step
    // follows. The image shows a busy cursor once the steps outlast the
    // timer's interval. Closing the window abandons the rest of the tick
    // without drawing.
    void Timer1Timer();

    // Start/Stop: builds the chain first if there is none, then switches the
    // animation on or off and shows "Stop" or "Start".
    void Button2Click();

    // Step: builds the chain first if there is none, then one step (a held
    // pendulum kept at the pointer) and a drawing. A step or drawing that fails stops the animation before it is
    // reported.
    void Button3Click();

    // Shows the whole row across the image, and after every Reset the new row.
    void FitRow();

    // Back to the scale typed in the field.
    void TypedScale();

protected:
    // Abandons the steps under way, which then end at the next step boundary.
    void closeEvent(QCloseEvent* event) override;

private:
    // The Reset command, throwing what fails.
    void Reset();

    // The parameters typed in the fields, throwing for the first refused text.
    ChainParams ReadParams() const;

    // Builds the chain from params and draws it.
    void ResetTo(const ChainParams& params);

    // Puts the row back as state holds it and draws it.
    void RestoreTo(const EngineState& state);

    // Runs count calls of step on Worker, then reads the row there into
    // readouts, waiting in a local event loop; the number of steps completed,
    // or nothing when the wait was abandoned. Rethrows what failed.
    std::optional<int> RunSteps(int count, std::function<void()> step, RowReadouts& readouts);

    // The Reset, edits and Step deferred while steps ran, in that order.
    void RunDeferred();

    // Draws the row again after a change of the view, unless steps run.
    void Redraw();

    // Ends the wait for the steps under way and asks them to halt.
    void AbandonSteps();

    // Announces the rate of a tick of the given steps.
    void ReportRate(int steps);

    // The mouse grabbed, turned or let go of a pendulum. With no steps
    // running the hand follows at once: with the animation stopped the held
    // pendulum is put at the pointer's angle at rest, the row drawn with its
    // readouts and ChainEdited announced; while it runs, the picture shows
    // the held pendulum at the pointer and the steps of the next tick take it
    // there. While steps run it waits for their end (see RunDeferred).
    void HandMoved();

    std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    Precision precision = Precision::Extended;
    Scheme scheme;
    Ends ends;
    std::vector<StartState> starts;
    bool stepping = false;
    QEventLoop* waiting = nullptr;
    std::optional<ChainParams> pendingReset;
    // A Reset to a saved state deferred while steps ran, and what follows it.
    std::optional<std::pair<EngineState, std::function<void()>>> pendingState;
    std::vector<std::function<void(const Engine&)>> pendingReads;
    bool pendingStep = false;
    // The hand that holds a pendulum of the row, applied between steps, and
    // whether the mouse moved it while steps ran.
    Hand hand;
    bool pendingHand = false;
    QElapsedTimer rateClock;

    // Applies edit to the row there is, draws it and announces it.
    void ApplyEdit(const std::function<void(Engine&)>& edit);

    // The integration steps of the next tick, at the speed chosen.
    int TickSteps() const;

    std::size_t speed = DefaultSpeedIndex;
    std::int64_t stepsSinceReset = 0;
    RowReadouts shownReadouts;
    std::vector<std::function<void(Engine&)>> pendingEdits;

    void ReportError(const std::exception& error);
};

} // namespace soliton
