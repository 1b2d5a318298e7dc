#pragma once

#include "analysis/blowup.h"

#include <QObject>

#include <optional>

class QLabel;

namespace soliton {

class ChainForm;

// Watches the window's row for a numerical blow-up with BlowUpDetector: fed
// after every Reset, tick, Step and edit of the row (an edit counts as adding
// energy, as a running drive does). Once found, the status bar's field says
// "Numerically unstable" (the reason as its tooltip) and the analysis window,
// if open, lists the reason among its warnings; the run goes on unchanged.
class StabilityWatch : public QObject {
    Q_OBJECT

public:
    // field: the status bar's label to show the finding in; empty until then.
    StabilityWatch(ChainForm& form, QLabel& field);

private:
    void Reset();
    void Sample(bool addingEnergy);

    ChainForm& form;
    QLabel& field;
    std::optional<BlowUpDetector> detector;
};

} // namespace soliton
