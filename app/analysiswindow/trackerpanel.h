#pragma once

#include "analysis/discretekink.h"

#include <QGroupBox>

#include <optional>

class QLabel;

namespace soliton {

struct ChainFigures;
struct KinkReading;

// The kink tracker's reading: the net charge, the number of kinks and
// antikinks, the leading one's sign, position and fitted speed, that speed
// as a fraction of c0 and, while it is below c0, the energy a free kink of
// the row moving at that speed carries, gamma E_s from the row's own static
// kink (analysis/discretekink.h), beside the energy in the row.
class TrackerPanel : public QGroupBox {
public:
    explicit TrackerPanel(QWidget* parent = nullptr);

    // figures: the continuum's of the row, when it has any; discrete: its
    // own kink's, when it has one; rowEnergy: its total, J.
    void Show(const KinkReading& reading, const std::optional<ChainFigures>& figures,
              const std::optional<DiscreteKinkFigures>& discrete, double rowEnergy);

    // Blank, as before a row.
    void Clear();

    // The text of the readout of the given name ("charge", "speed"), for tests.
    QString Text(const char* name) const;

private:
    QLabel* Add(const char* name, const QString& caption, const QString& tip);

    QLabel* charge;
    QLabel* crossings;
    QLabel* leading;
    QLabel* position;
    QLabel* speed;
    QLabel* fraction;
    QLabel* freeEnergy;
    QLabel* rowEnergy;
};

} // namespace soliton
