#pragma once

#include "run/blowupwatch.h"

#include <QObject>

#include <optional>
#include <string>

class QLabel;

namespace soliton {

class ChainForm;

// Watches the window's row for a numerical blow-up with the run's
// BlowUpWatch, as every front-end does: fed after every Reset, tick, Step and
// edit of the row (a Reset's start, a kink placed, Drive again and the hand's
// grip and letting go are told to it as adding energy, as a running drive
// is). Once found, the status bar's field says
// "Numerically unstable" (the reason as its tooltip) and the analysis window,
// if open, lists the reason among its warnings; the run goes on unchanged.
class StabilityWatch : public QObject {
    Q_OBJECT

public:
    // field: the status bar's label to show the finding in; empty until then.
    StabilityWatch(ChainForm& form, QLabel& field);

private:
    void Reset();
    void Sample();
    void Warned(const std::string& warning);

    ChainForm& form;
    QLabel& field;
    std::optional<BlowUpWatch> watch;
};

} // namespace soliton
