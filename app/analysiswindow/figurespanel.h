#pragma once

#include "analysis/discretekink.h"
#include "model/scheme.h"

#include <QGroupBox>

#include <optional>
#include <vector>

class QLabel;

namespace soliton {

struct ChainFigures;

// The chain's characteristic figures, each with its unit and, on hover, what
// it is and its formula: first the integrator and drive the row is stepped
// with, then the continuum's figures, then those of the row's own static kink
// (analysis/discretekink.h), and below them the warnings that apply.
class FiguresPanel : public QGroupBox {
public:
    explicit FiguresPanel(QWidget* parent = nullptr);

    // Shows the figures of the row stepped with scheme: the continuum's, and
    // the row's own kink's when there is one, or why there is none.
    void Show(const Scheme& scheme, const ChainFigures& figures, const std::optional<DiscreteKinkFigures>& discrete,
              const QString& whyNoDiscrete);

    // Shows why the row has no figures, in place of them; scheme: the one it
    // is stepped with, when there is a row.
    void ShowNone(const QString& why, const std::optional<Scheme>& scheme = std::nullopt);

    // The text shown for the figure of the given name ("c0", "discrete_E_s",
    // "scheme"), for tests.
    QString Value(const char* name) const;

    // The tooltip of the figure of the given name, for tests.
    QString Tip(const char* name) const;

    // The warnings shown, one per line; empty when none applies.
    QString Warnings() const;

    // Adds warning, about the run rather than the chain, below the others
    // until the next Show.
    void AddWarning(const QString& warning);

private:
    const QLabel* Find(const char* name) const;

    QLabel* scheme;
    std::vector<QLabel*> values;   // the continuum's, in the order FigureLines lists them
    std::vector<QLabel*> discrete; // the row's own kink's, in the order DiscreteKinkLines lists them
    QLabel* warnings;
};

} // namespace soliton
