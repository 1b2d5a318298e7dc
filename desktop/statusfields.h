#pragma once

#include <QObject>

class QLabel;
class QStatusBar;
class TForm1;

// The fields of the main window's status bar, each a permanent label with an
// objectName: the state of the simulation, its rate and the engine; AddField
// gives later fields their place after them.
class StatusFields : public QObject {
    Q_OBJECT

public:
    // Adds the state field to bar and keeps it up to date with form.
    StatusFields(QStatusBar& bar, TForm1& form);

    // A new field at the right end of the bar, named name and showing text.
    QLabel* AddField(const char* name, const QString& text);

    // The state: "Running" while the animation runs; "Stopped" when it does
    // not and the row has moved since its Reset; "Ready" before the first
    // Reset and after each one until the row moves.
    QLabel* State;

    // How fast simulated time advances against real time while the animation
    // runs, e.g. "0.30 × real time"; empty while it does not.
    QLabel* Rate;

    // The engine the row shown runs in, "Extended" or "Double": a precision
    // chosen in the menu shows here once a Reset has built the row in it.
    QLabel* Arithmetic;

private:
    void ShowState();
    void ShowArithmetic();
    void ShowRate(double simulatedSecondsPerSecond);

    QStatusBar& bar;
    TForm1& form;
    bool moved = false; // the row has moved since its last Reset
};
