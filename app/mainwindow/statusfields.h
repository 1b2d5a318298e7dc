#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace soliton {

class ChainForm;

// The fields of the main window's status bar, each a permanent label with an
// objectName: the state of the simulation, the speed chosen, the rate, the
// engine, the scheme, the threads used and the threads chosen; AddField
// gives later fields their place after them.
class StatusFields : public QObject {
    Q_OBJECT

public:
    // Adds the state field to bar and keeps it up to date with form.
    StatusFields(QStatusBar& bar, ChainForm& form);

    // A new field at the right end of the bar, named name and showing text.
    QLabel* AddField(const char* name, const QString& text);

    // The state: "Running" while the animation runs; "Stopped" when it does
    // not and the row has moved since its Reset; "Ready" before the first
    // Reset and after each one until the row moves.
    QLabel* State;

    // The speed of the animation chosen, e.g. "Speed 0.3 ×"; while a tick
    // runs clearly slower than that (below SlowRateShare of it, as when the
    // machine cannot keep up), it says so, "Speed 10 × (too fast for this
    // machine)", and the rate field beside it shows the rate reached.
    QLabel* Speed;

    // The share of the speed chosen below which the rate of a tick counts as
    // not keeping up: a shortfall of a quarter, far beyond the few per cent
    // by which the timer's ticks wander.
    static constexpr double SlowRateShare = 0.75;

    // How fast simulated time advances against real time while the animation
    // runs, e.g. "0.30 × real time"; empty while it does not.
    QLabel* Rate;

    // The engine the row shown runs in, "Extended" or "Double": a precision
    // chosen in the menu shows here once a Reset has built the row in it.
    QLabel* PrecisionLabel;

    // The integrator, drive and ends the row shown steps with when they are
    // not the reference, e.g. "RKN4, exact drive", "Free-fixed ends" or
    // "Ring"; empty for classic, held and driven-free. A choice made in the
    // menu shows here once a Reset has built the row with it.
    QLabel* SchemeLabel;

    // The threads the row ran on in its last tick or Step, e.g. "2 threads",
    // when more than one; empty when one, and after a Reset.
    QLabel* Threads;

    // The threads chosen in Simulation > Threads when not Automatic,
    // "Threads: one" or "Threads: every core"; empty for Automatic.
    QLabel* ThreadsChoice;

    // Shows the threads chosen, which take effect at once: call after each
    // change of the process's threads.
    void ShowThreadsChoice();

    // Shows the precision, integrator, drive and ends of the row shown, or,
    // until a row is built, those chosen for the first Reset: call after
    // each change of those choices.
    void ShowChoices();

private:
    void ShowState();
    void ShowPrecision();
    void ShowScheme();
    void ShowRate(double simulatedSecondsPerSecond);
    void ShowSpeed();
    void ShowThreads();

    QStatusBar& bar;
    ChainForm& form;
    bool moved = false; // the row has moved since its last Reset
    double rate = 0;    // of the last tick, 0 while the animation is stopped
};

} // namespace soliton
